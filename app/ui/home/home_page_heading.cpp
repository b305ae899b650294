#include "ui/home/home_page_heading.h"

#include "ui/toolkit/icons.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/theme_colours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace scanvo {

HomePageHeading::HomePageHeading(const QString& text, QWidget* parent)
    : TapButton(parent) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 6, 4, 6);
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("headingText"));
    QFont font = label->font();
    font.setPixelSize(16);
    font.setBold(true);
    label->setFont(font);
    row->addWidget(label);
    row->addStretch(1);
    auto* arrow = new QLabel(this);
    arrow->setObjectName(QStringLiteral("headingArrow"));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    arrow->setPixmap(Icons::material(rtl ? QStringLiteral("arrow_back") : QStringLiteral("arrow_forward"),
                                     Theme::current().bodyMedium, 20));
    row->addWidget(arrow);
}

QSize HomePageHeading::sizeHint() const {
    return layout()->sizeHint();
}

void HomePageHeading::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (isDown())
        painter.fillRect(rect(), colours::headingHover);
    paintFocus(painter, rect(), 6);
}

} // namespace scanvo
