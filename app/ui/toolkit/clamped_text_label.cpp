#include "ui/toolkit/clamped_text_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace scanvo {

ClampedTextLabel::ClampedTextLabel(int maxLines, QWidget* parent)
    : QWidget(parent)
    , m_maxLines(std::max(1, maxLines))
    , m_colour(palette().color(QPalette::WindowText)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedTextLabel::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void ClampedTextLabel::setColour(const QColor& colour) {
    m_colour = colour;
    update();
}

QStringList ClampedTextLabel::linesFor(int width) const {
    QStringList lines;
    if (m_text.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setTextDirection(layoutDirection());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == m_maxLines - 1) {
            // The last line allowed takes the rest of the text, elided.
            const QString rest = m_text.mid(line.textStart()).simplified();
            lines.append(QFontMetrics(font()).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

QStringList ClampedTextLabel::shownLines() const {
    return linesFor(width());
}

int ClampedTextLabel::heightForWidth(int width) const {
    return int(linesFor(width).size()) * QFontMetrics(font()).lineSpacing();
}

QSize ClampedTextLabel::sizeHint() const {
    const int w = std::max(width(), 200);
    return QSize(QFontMetrics(font()).horizontalAdvance(m_text.left(40)), heightForWidth(w));
}

QSize ClampedTextLabel::minimumSizeHint() const {
    return QSize(0, m_text.isEmpty() ? 0 : QFontMetrics(font()).lineSpacing());
}

void ClampedTextLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(m_colour);
    painter.setFont(font());
    const int lineHeight = QFontMetrics(font()).lineSpacing();
    int y = 0;
    // The lines keep the widget's direction, so a right-to-left line with a Latin word in it
    // reads in the right order.
    QTextOption option(Qt::AlignVCenter | Qt::AlignLeading);
    option.setTextDirection(layoutDirection());
    option.setWrapMode(QTextOption::NoWrap);
    for (const QString& line : shownLines()) {
        painter.drawText(QRectF(0, y, width(), lineHeight), line, option);
        y += lineHeight;
    }
}

} // namespace scanvo
