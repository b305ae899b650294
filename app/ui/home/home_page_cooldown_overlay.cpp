#include "ui/home/home_page_cooldown_overlay.h"

#include "ui/toolkit/app_button.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/theme_colours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace scanvo {

HomePageCooldownOverlay::HomePageCooldownOverlay(const QString& waitText, const QString& waitLinkText,
                                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("cooldownOverlay"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    column->addStretch(1);

    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addStretch(1);
    m_waitText = new QLabel(waitText, this);
    m_waitText->setObjectName(QStringLiteral("waitText"));
    m_waitText->setTextFormat(Qt::PlainText);
    m_waitText->setWordWrap(true);
    m_waitText->setAlignment(Qt::AlignCenter);
    m_waitText->setVisible(!waitText.isEmpty());
    QFont font = m_waitText->font();
    font.setPixelSize(13);
    m_waitText->setFont(font);
    row->addWidget(m_waitText, 4);
    m_link = new AppButton(waitLinkText, AppButton::Variant::Text);
    m_link->setObjectName(QStringLiteral("waitLink"));
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->setVisible(!waitLinkText.isEmpty());
    Theme::setPiece(m_link, Theme::Piece::InlineLink);
    row->addWidget(m_link, 0);
    row->addStretch(1);
    column->addLayout(row);
    connect(m_link, &AppButton::clicked, this, &HomePageCooldownOverlay::linkActivated);

    m_countdown = new QLabel(this);
    m_countdown->setObjectName(QStringLiteral("countdown"));
    m_countdown->setAlignment(Qt::AlignCenter);
    QFont bold = m_countdown->font();
    bold.setPixelSize(14);
    bold.setBold(true);
    m_countdown->setFont(bold);
    column->addWidget(m_countdown);
    column->addStretch(1);
}

void HomePageCooldownOverlay::setRemainingSeconds(int seconds) {
    // ASCII digits, whatever the locale.
    m_countdown->setText(QStringLiteral(u"تا تبدیل بعدی ") + QString::number(seconds) +
                         QStringLiteral(u" ثانیه صبر کنید"));
}

QString HomePageCooldownOverlay::countdownText() const {
    return m_countdown->text();
}

void HomePageCooldownOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours::veil);
    painter.drawRoundedRect(QRectF(rect()), 14, 14);
}

void HomePageCooldownOverlay::mousePressEvent(QMouseEvent* event) {
    event->accept(); // the card under the overlay is inert
}

void HomePageCooldownOverlay::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

} // namespace scanvo
