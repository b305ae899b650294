#include "ui/services/category_row.h"

#include "platform/platform_services.h"
#include "platform/url_launcher.h"
#include "ui/toolkit/builders.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/safe_svg_image.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/theme_colours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace scanvo {

CategoryRow::CategoryRow(PlatformServices& services, const CategoryItem& item, bool isLast, QWidget* parent)
    : TapButton(parent)
    , m_item(item)
    , m_isLast(isLast) {
    setObjectName(QStringLiteral("categoryRow"));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(item.label);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(new SafeSvgImage(item.image, 24, 24, this));
    auto* label = new QLabel(item.label, this);
    label->setObjectName(QStringLiteral("label"));
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    row->addWidget(label);
    if (item.isFree) {
        QLabel* badge = build::label(QStringLiteral(u"(رایگان)"), 14, QFont::Normal, Theme::success(), this);
        badge->setObjectName(QStringLiteral("freeBadge"));
        badge->setFont(font);
        row->addWidget(badge);
    }
    row->addStretch(1);
    auto* arrow = new QLabel(this);
    arrow->setObjectName(QStringLiteral("arrow"));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    arrow->setPixmap(Icons::material(rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"),
                                     Theme::muted(), 20));
    row->addWidget(arrow);
    connect(this, &QAbstractButton::clicked, this, [this, &services] {
        launchWebAddress(services.urlLauncher(), m_item.url, LaunchMode::InAppBrowserView);
    });
}

QSize CategoryRow::sizeHint() const {
    return layout()->sizeHint();
}

void CategoryRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (isDown() || underMouse())
        painter.fillRect(rect(), isDown() ? colours::rowPressed : colours::rowHover);
    if (!m_isLast) {
        painter.setPen(QPen(colours::grey300, 1));
        painter.drawLine(QPointF(16, height() - 0.5), QPointF(width() - 16, height() - 0.5));
    }
    paintFocus(painter, rect(), 6);
}

} // namespace scanvo
