#include "ui/home/home_page_pick_card.h"

#include "ui/toolkit/builders.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace scanvo {

HomePagePickCard::HomePagePickCard(const QString& materialIcon, const QString& subtitle, const QString& title,
                                   QWidget* parent)
    : TapButton(parent) {
    setObjectName(QStringLiteral("pickCard"));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    setText(title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(14);

    const QColor primary = Theme::current().primary;
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("pickIcon"));
    icon->setFixedSize(52, 52);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(Icons::material(materialIcon, primary, 28));
    Theme::setPiece(icon, Theme::Piece::IconDisc);
    row->addWidget(icon);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("pickTitle"));
    QFont titleFont = titleLabel->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);
    QLabel* subtitleLabel = build::label(subtitle, 13, QFont::Normal, Theme::muted(), this);
    subtitleLabel->setObjectName(QStringLiteral("pickSubtitle"));
    subtitleLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    row->addLayout(texts, 1);

    auto* arrow = new QLabel(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    arrow->setPixmap(
        Icons::material(rtl ? QStringLiteral("arrow_back_ios_new") : QStringLiteral("arrow_forward_ios"),
                        Theme::muted(), 18));
    row->addWidget(arrow);
}

QSize HomePagePickCard::sizeHint() const {
    return layout()->sizeHint();
}

void HomePagePickCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -2), 14, 14);
    painter.fillPath(path.translated(0, 1), Theme::current().cardShadow);
    painter.fillPath(path, isDown() ? Theme::current().card.darker(104) : Theme::current().card);
    paintFocus(painter, QRectF(rect()).adjusted(1, 1, -1, -2), 14);
}

} // namespace scanvo
