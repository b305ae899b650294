#include "ui/result/action_button.h"

#include "ui/result/result_text_style.h"
#include "ui/toolkit/icons.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace scanvo {

namespace {
constexpr int buttonHeight = 48;
constexpr int iconPixels = 20;
constexpr int iconGap = 6;
constexpr int sidePadding = 8;
constexpr int largestLabel = 14;
constexpr int smallestLabel = 12;

QFont labelFont(int pixelSize) {
    QFont font = ResultTextStyle::bodyFont();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Medium);
    return font;
}
} // namespace

ActionButton::ActionButton(const QString& label, const QString& materialIcon, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(Icons::material(materialIcon, ResultTextStyle::accentBlue(), iconPixels)) {
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(buttonHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(label);
}

int ActionButton::labelRoom() const {
    return std::max(0, width() - 2 * sidePadding - iconPixels - iconGap);
}

ActionButton::Fit ActionButton::fit() const {
    const int room = labelRoom();
    for (int size = largestLabel; size >= smallestLabel; --size) {
        if (QFontMetrics(labelFont(size)).horizontalAdvance(text()) <= room)
            return Fit{size, text()};
    }
    return Fit{smallestLabel,
               QFontMetrics(labelFont(smallestLabel)).elidedText(text(), Qt::ElideRight, room)};
}

int ActionButton::labelPixelSize() const {
    return fit().pixelSize;
}

QString ActionButton::shownLabel() const {
    return fit().text;
}

QSize ActionButton::sizeHint() const {
    const int label = QFontMetrics(labelFont(largestLabel)).horizontalAdvance(text());
    return QSize(2 * sidePadding + iconPixels + iconGap + label, buttonHeight);
}

void ActionButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ActionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = ResultTextStyle::accentBlue();
    fill.setAlpha(isDown() ? 46 : underMouse() ? 30 : 20);
    QPainterPath shape;
    shape.addRoundedRect(box, 12, 12);
    painter.fillPath(shape, fill);
    if (hasFocus()) {
        painter.setPen(QPen(ResultTextStyle::accentBlue(), 1.5));
        painter.drawPath(shape);
    }

    const Fit label = fit();
    const QFont font = labelFont(label.pixelSize);
    const int labelWidth = QFontMetrics(font).horizontalAdvance(label.text);
    const int contentWidth = iconPixels + iconGap + labelWidth;
    // Right to left: the icon leads, on the right of the label.
    const int right = (width() + contentWidth) / 2;
    const QRect iconRect(right - iconPixels, (height() - iconPixels) / 2, iconPixels, iconPixels);
    painter.drawPixmap(iconRect, m_icon);
    painter.setFont(font);
    painter.setPen(ResultTextStyle::accentBlue());
    const QRect textRect(right - contentWidth, 0, labelWidth, height());
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, label.text);
}

} // namespace scanvo
