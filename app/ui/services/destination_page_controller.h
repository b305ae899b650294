#pragma once

#include "ui/toolkit/controller.h"
#include "ui/toolkit/scroll_controller.h"

#include <QPointer>

#include <optional>

class QAbstractScrollArea;
class QWidget;

namespace scanvo {

// The services page's controller, so that the home page can bring the tools section into
// view. The registry keeps one while the main menu builds a new services page on every visit
// to its tab, so each page attaches itself: `toolsKey` and `pageScrollController` always
// stand for the page shown now, and a page that has gone is never touched.
class DestinationPageController : public Controller {
    Q_OBJECT
public:
    explicit DestinationPageController(QObject* parent = nullptr);

    void onClose() override;

    // Called by every new services page with its scroll view and its tools header.
    void attach(QAbstractScrollArea* view, QWidget* toolsHeader);

    // The header carrying the key, while its page exists; else null.
    QWidget* toolsKey() const { return m_toolsHeader; }
    // Null once the controller is closed.
    ScrollController* pageScrollController() const { return m_scroll; }
    // Where the tools header's top lies in the scrolled content, once it is laid out.
    std::optional<int> toolsHeaderOffset() const;

private:
    QPointer<ScrollController> m_scroll;
    QPointer<QAbstractScrollArea> m_view;
    QPointer<QWidget> m_toolsHeader;
};

} // namespace scanvo
