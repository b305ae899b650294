#include "entry/engine_view.h"

#include <QCloseEvent>

namespace scanvo::entry {

void EngineView::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

} // namespace scanvo::entry
