#include "ui/toolkit/busy_spinner.h"

#include <QPainter>

namespace scanvo {

BusySpinner::BusySpinner(int diameter, QWidget* parent)
    : QWidget(parent)
    , m_diameter(diameter) {
    setFixedSize(diameter, diameter);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 8) % 360;
        update();
    });
}

void BusySpinner::showEvent(QShowEvent*) {
    m_timer.start();
}

void BusySpinner::hideEvent(QHideEvent*) {
    m_timer.stop();
}

void BusySpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = m_stroke > 0 ? m_stroke : std::max(2.0, m_diameter / 9.0);
    QPen arcPen(palette().color(QPalette::Highlight), pen);
    arcPen.setCapStyle(Qt::RoundCap);
    painter.setPen(arcPen);
    const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    painter.drawArc(box, -m_angle * 16, 270 * 16);
}

} // namespace scanvo
