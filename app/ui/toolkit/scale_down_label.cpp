#include "ui/toolkit/scale_down_label.h"

#include <QPainter>

namespace scanvo {

ScaleDownLabel::ScaleDownLabel(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize ScaleDownLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_text), metrics.height()};
}

QSize ScaleDownLabel::minimumSizeHint() const {
    return {0, QFontMetrics(font()).height()};
}

qreal ScaleDownLabel::scale() const {
    const int natural = QFontMetrics(font()).horizontalAdvance(m_text);
    return natural > width() && natural > 0 ? qreal(width()) / natural : 1.0;
}

void ScaleDownLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal factor = scale();
    const QFontMetrics metrics(font());
    const qreal textWidth = metrics.horizontalAdvance(m_text) * factor;
    const qreal textHeight = metrics.height() * factor;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Start of the line: the right edge in a right-to-left layout; vertically centred.
    const qreal x = rtl ? width() - textWidth : 0;
    const qreal y = (height() - textHeight) / 2;
    painter.translate(x, y);
    painter.scale(factor, factor);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(QRectF(0, 0, metrics.horizontalAdvance(m_text) + 1, metrics.height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_text);
}

} // namespace scanvo
