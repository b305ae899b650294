#include "ui/toolkit/page_controller.h"

#include <QVariantAnimation>

#include <cmath>

namespace scanvo {

PageController::PageController(int initialPage, QObject* parent)
    : QObject(parent)
    , m_animation(new QVariantAnimation(this))
    , m_position(initialPage)
    , m_page(initialPage) {
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setPosition(value.toReal()); });
}

void PageController::jumpToPage(int page) {
    m_animation->stop();
    setPosition(page);
}

void PageController::animateToPage(int page, std::chrono::milliseconds duration, QEasingCurve curve) {
    m_animation->stop();
    if (duration.count() <= 0 || qFuzzyCompare(m_position + 1, qreal(page) + 1)) {
        setPosition(page);
        return;
    }
    m_animation->setStartValue(m_position);
    m_animation->setEndValue(qreal(page));
    m_animation->setDuration(int(duration.count()));
    m_animation->setEasingCurve(curve);
    m_animation->start();
}

bool PageController::isAnimating() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

void PageController::setPosition(qreal position) {
    if (position == m_position)
        return;
    m_position = position;
    emit positionChanged(position);
    // The page nearest to the position is current; exactly half way counts as the higher one.
    const int page = int(std::lround(position));
    if (page != m_page) {
        m_page = page;
        emit pageChanged(page);
    }
}

} // namespace scanvo
