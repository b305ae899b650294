#pragma once

#include "ui/services/destination_page_controller.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace scanvo {

class AppContext;

// The services tab: the converters ("تبدیل ها") and the tools ("ابزارها") of the startup
// data, each in a card of entry rows, in one vertical scroll view.
class ServicesPage : public QWidget {
    Q_OBJECT
public:
    ServicesPage(AppContext& context, QJsonObject startupData, QWidget* parent = nullptr);

    DestinationPageController* controller() const { return m_controller; }
    QScrollArea* scrollView() const { return m_scroll; }
    QLabel* toolsHeader() const { return m_toolsHeader; }

private:
    QLabel* header(const QString& text);
    QWidget* card(const QString& key, const QString& name);

    AppContext& m_context;
    QJsonObject m_startupData;
    QPointer<DestinationPageController> m_controller;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_toolsHeader = nullptr;
};

} // namespace scanvo
