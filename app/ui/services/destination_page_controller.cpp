#include "ui/services/destination_page_controller.h"

#include "ui/toolkit/scroll_controller.h"

#include <QAbstractScrollArea>
#include <QScrollArea>

namespace scanvo {

DestinationPageController::DestinationPageController(QObject* parent)
    : Controller(parent)
    , m_scroll(new ScrollController(this)) {}

void DestinationPageController::onClose() {
    delete m_scroll.data();
}

void DestinationPageController::attach(QAbstractScrollArea* view, QWidget* toolsHeader) {
    m_view = view;
    m_toolsHeader = toolsHeader;
    if (m_scroll)
        m_scroll->attach(view);
}

std::optional<int> DestinationPageController::toolsHeaderOffset() const {
    auto* area = qobject_cast<QScrollArea*>(m_view.data());
    if (!area || !area->widget() || !m_toolsHeader || !m_toolsHeader->isVisible() ||
        !area->widget()->isAncestorOf(m_toolsHeader))
        return std::nullopt;
    return m_toolsHeader->mapTo(area->widget(), QPoint(0, 0)).y();
}

} // namespace scanvo
