#include "ui/toolkit/tap_button.h"

#include "ui/toolkit/theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace scanvo {

TapButton::TapButton(QWidget* parent)
    : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void TapButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TapButton::paintFocus(QPainter& painter, const QRectF& rect, qreal radius) const {
    if (!hasFocus() || focusPolicy() == Qt::NoFocus)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::current().primary, 2));
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

} // namespace scanvo
