#include "ui/promotions/rotating_ad_box.h"

#include "platform/platform_services.h"
#include "platform/url_launcher.h"
#include "ui/toolkit/plain_network_picture.h"
#include "ui/toolkit/scale_down_label.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/timer_source.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace scanvo {

namespace {
constexpr std::chrono::milliseconds rotationPeriod{5000};
constexpr int fadeMs = 500;
constexpr int cardHeight = 82;

QGraphicsOpacityEffect* opacityOf(QWidget* card) {
    return static_cast<QGraphicsOpacityEffect*>(card->graphicsEffect());
}
} // namespace

RotatingAdBox::RotatingAdBox(PlatformServices& services, QList<QMap<QString, QString>> ads,
                             TimerSource* timers, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_ads(std::move(ads))
    , m_timers(timers)
    , m_fade(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("rotatingAdBox"));
    if (!m_timers) {
        m_ownTimers = std::make_unique<QtTimerSource>();
        m_timers = m_ownTimers.get();
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (const QMap<QString, QString>& ad : std::as_const(m_ads))
        m_cards.append(buildCard(ad));
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        m_cards.at(i)->setVisible(i == 0);
    if (!m_cards.isEmpty())
        setCursor(Qt::PointingHandCursor);

    m_fade->setDuration(fadeMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const qreal t = value.toReal();
        if (QWidget* card = currentCard())
            opacityOf(card)->setOpacity(t);
        if (m_leaving)
            opacityOf(m_leaving)->setOpacity(1 - t);
    });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        if (m_leaving && m_leaving != currentCard())
            m_leaving->hide();
        m_leaving = nullptr;
    });
    _startTimer();
}

RotatingAdBox::~RotatingAdBox() = default;

QWidget* RotatingAdBox::buildCard(const QMap<QString, QString>& ad) {
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("adCard"));
    card->setProperty("card", true);
    card->setProperty("url", ad.value(QStringLiteral("url")));
    card->setAccessibleName(ad.value(QStringLiteral("title")));
    auto* effect = new QGraphicsOpacityEffect(card);
    effect->setOpacity(1);
    card->setGraphicsEffect(effect);

    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    auto* bar = new QFrame(card);
    bar->setFixedSize(4, 40);
    Theme::setPiece(bar, Theme::Piece::AccentBar);
    row->addWidget(bar);
    row->addWidget(new PlainNetworkPicture(ad.value(QStringLiteral("image")), QSize(50, 50), card));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new ScaleDownLabel(ad.value(QStringLiteral("title")), card);
    title->setObjectName(QStringLiteral("adTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(15);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto* subtitle = new ScaleDownLabel(ad.value(QStringLiteral("subtitle")), card);
    subtitle->setObjectName(QStringLiteral("adSubtitle"));
    QFont subtitleFont = subtitle->font();
    subtitleFont.setPixelSize(12);
    subtitleFont.setWeight(QFont::Light);
    subtitle->setFont(subtitleFont);
    QPalette light = subtitle->palette();
    light.setColor(QPalette::WindowText, Theme::muted());
    subtitle->setPalette(light);
    texts->addStretch(1);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    return card;
}

QWidget* RotatingAdBox::currentCard() const {
    return m_cards.value(m_currentIndex, nullptr);
}

bool RotatingAdBox::isFading() const {
    return m_fade->state() == QAbstractAnimation::Running;
}

QSize RotatingAdBox::sizeHint() const {
    return m_ads.isEmpty() ? QSize(0, 0) : QSize(300, cardHeight);
}

void RotatingAdBox::resizeEvent(QResizeEvent*) {
    for (QWidget* card : std::as_const(m_cards))
        card->setGeometry(rect());
}

void RotatingAdBox::_startTimer() {
    if (m_ads.isEmpty())
        return;
    m_timer.reset();
    m_timer = m_timers->start(rotationPeriod, [this] {
        showEntry((m_currentIndex + 1) % int(m_ads.size()));
        _startTimer(); // periodic: the next tick a full period later
    });
}

void RotatingAdBox::_goToNext() {
    showEntry((m_currentIndex + 1) % int(m_ads.size()));
    _startTimer();
}

void RotatingAdBox::_goToPrevious() {
    showEntry((m_currentIndex + int(m_ads.size()) - 1) % int(m_ads.size()));
    _startTimer();
}

void RotatingAdBox::showEntry(int index) {
    if (index == m_currentIndex)
        return; // one promotion: the tick changes nothing on screen
    m_fade->stop();
    if (m_leaving)
        m_leaving->hide();
    m_leaving = currentCard();
    m_currentIndex = index;
    QWidget* card = currentCard();
    opacityOf(card)->setOpacity(0);
    card->setGeometry(rect());
    card->show();
    card->raise();
    m_fade->start();
    emit currentIndexChanged(index);
}

void RotatingAdBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_ads.isEmpty())
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_dragging = false;
    m_pressAt = event->position().toPoint();
    m_lastAt = event->position();
    m_lastTime = event->timestamp();
    m_velocityX = 0;
}

void RotatingAdBox::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed)
        return QWidget::mouseMoveEvent(event);
    if ((event->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance())
        m_dragging = true;
    // The speed of the last movement, in pixels per second; events with one time stamp (a
    // synthesised move) count as a quick one.
    const qreal dx = event->position().x() - m_lastAt.x();
    const quint64 dt = event->timestamp() > m_lastTime ? event->timestamp() - m_lastTime : 1;
    m_velocityX = dx * 1000.0 / qreal(dt);
    m_lastAt = event->position();
    m_lastTime = event->timestamp();
}

void RotatingAdBox::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    if (!m_dragging) {
        if (rect().contains(event->position().toPoint()))
            launchWebAddress(m_services.urlLauncher(), m_ads.at(m_currentIndex).value(QStringLiteral("url")),
                             LaunchMode::InAppBrowserView);
        return;
    }
    m_dragging = false;
    // A finger that stopped before letting go has no speed left at the release.
    constexpr quint64 stillAfterMs = 100;
    if (event->timestamp() > m_lastTime && event->timestamp() - m_lastTime > stillAfterMs)
        m_velocityX = 0;
    if (m_velocityX < 0)
        _goToNext();
    else if (m_velocityX > 0)
        _goToPrevious();
}

} // namespace scanvo
