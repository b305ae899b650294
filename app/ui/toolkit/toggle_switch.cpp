#include "ui/toolkit/toggle_switch.h"
#include "ui/toolkit/theme_colours.h"

#include <QPainter>

namespace scanvo {

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? onColour() : colours::grey400);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The thumb stands at the track's end when on: the left end in a right-to-left layout.
    const qreal diameter = height() - 2;
    const bool atRight = isChecked() != (layoutDirection() == Qt::RightToLeft);
    const qreal x = atRight ? width() - 1 - diameter : 1;
    painter.setBrush(colours::white);
    painter.setPen(colours::knobEdge);
    painter.drawEllipse(QRectF(x, 1, diameter, diameter));
}

} // namespace scanvo
