#include "ui/home/home_page_strip_button.h"

#include "platform/platform_services.h"
#include "platform/url_launcher.h"
#include "ui/toolkit/safe_svg_image.h"
#include "ui/toolkit/theme.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace scanvo {

HomePageStripButton::HomePageStripButton(PlatformServices& services, const CategoryItem& item,
                                         QWidget* parent)
    : TapButton(parent)
    , m_item(item) {
    setObjectName(QStringLiteral("stripButton"));
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(item.label);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margin + 8, margin + 18, margin + 8, margin + 8);
    column->setSpacing(8);
    column->addWidget(new SafeSvgImage(item.image, 24, 24, this), 0, Qt::AlignHCenter);
    auto* label = new QLabel(item.label, this);
    label->setObjectName(QStringLiteral("stripLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    column->addWidget(label, 1);
    if (item.isFree) {
        auto* badge = new QLabel(QStringLiteral(u"رایگان"), this);
        badge->setObjectName(QStringLiteral("freeBadge"));
        QFont small = badge->font();
        small.setPixelSize(10);
        badge->setFont(small);
        Theme::setPiece(badge, Theme::Piece::CornerBadge);
        badge->adjustSize();
        badge->move(margin, margin); // the card's top-left corner, whatever the direction
    }
    connect(this, &QAbstractButton::clicked, this, [this, &services] {
        launchWebAddress(services.urlLauncher(), m_item.url, LaunchMode::InAppBrowserView);
    });
}

void HomePageStripButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    QPainterPath path;
    path.addRoundedRect(card, 10, 10);
    painter.fillPath(path.translated(0, 1), Theme::current().cardShadow);
    painter.fillPath(path, isDown() ? Theme::current().card.darker(104) : Theme::current().card);
    paintFocus(painter, card, 10);
}

} // namespace scanvo
