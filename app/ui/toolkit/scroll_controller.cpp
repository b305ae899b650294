#include "ui/toolkit/scroll_controller.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>

namespace scanvo {

ScrollController::ScrollController(QObject* parent)
    : QObject(parent)
    , m_animation(new QVariantAnimation(this)) {
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (QScrollBar* b = bar())
            b->setValue(value.toInt());
    });
    connect(m_animation, &QVariantAnimation::finished, this, &ScrollController::animationFinished);
}

void ScrollController::attach(QAbstractScrollArea* view) {
    m_animation->stop();
    m_view = view;
}

bool ScrollController::isAttached() const {
    return m_view && m_view->isVisible();
}

QScrollBar* ScrollController::bar() const {
    return m_view ? m_view->verticalScrollBar() : nullptr;
}

int ScrollController::offset() const {
    QScrollBar* b = bar();
    return b ? b->value() : 0;
}

int ScrollController::maxOffset() const {
    QScrollBar* b = bar();
    return b ? b->maximum() : 0;
}

void ScrollController::animateTo(int target, std::chrono::milliseconds duration, QEasingCurve curve) {
    m_animation->stop();
    m_target = std::clamp(target, 0, maxOffset());
    if (!bar())
        return;
    m_animation->setStartValue(offset());
    m_animation->setEndValue(m_target);
    m_animation->setDuration(int(duration.count()));
    m_animation->setEasingCurve(curve);
    m_animation->start();
}

bool ScrollController::isAnimating() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

} // namespace scanvo
