#include "ui/promotions/slider_dots.h"
#include "ui/toolkit/theme_colours.h"

#include <QPainter>
#include <QVariantAnimation>

namespace scanvo {

namespace {
constexpr qreal dotHeight = 8;
constexpr qreal narrow = 8;
constexpr qreal wide = 24;
constexpr qreal gap = 8;
const QColor blue = colours::blue500;
const QColor grey = colours::grey400;

QColor mix(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}
} // namespace

SliderDots::SliderDots(int count, QWidget* parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("sliderDots"));
    for (int i = 0; i < count; ++i)
        m_weights.append(i == 0 ? 1 : 0);
    m_animation->setDuration(300);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const qreal t = value.toReal();
        for (qsizetype i = 0; i < m_weights.size(); ++i) {
            const qreal target = i == m_current ? 1 : 0;
            m_weights[i] = m_from.value(i) + (target - m_from.value(i)) * t;
        }
        update();
    });
    setFixedHeight(int(dotHeight) + 8);
}

void SliderDots::setCurrent(int index) {
    if (index == m_current || index < 0 || index >= count())
        return;
    m_current = index;
    m_from = m_weights;
    m_animation->stop();
    m_animation->start();
}

qreal SliderDots::dotWidth(int index) const {
    return narrow + (wide - narrow) * m_weights.value(index);
}

QColor SliderDots::dotColor(int index) const {
    return mix(grey, blue, m_weights.value(index));
}

bool SliderDots::isAnimating() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

QSize SliderDots::sizeHint() const {
    const qreal total = count() == 0 ? 0 : wide + (count() - 1) * (narrow + gap);
    return {int(total) + 2, int(dotHeight) + 8};
}

void SliderDots::paintEvent(QPaintEvent*) {
    if (count() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    qreal total = 0;
    for (int i = 0; i < count(); ++i)
        total += dotWidth(i) + (i > 0 ? gap : 0);
    // The first dot at the start of the reading direction.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    qreal x = rtl ? (width() + total) / 2 : (width() - total) / 2;
    const qreal y = (height() - dotHeight) / 2;
    for (int i = 0; i < count(); ++i) {
        const qreal w = dotWidth(i);
        const QRectF dot(rtl ? x - w : x, y, w, dotHeight);
        painter.setBrush(dotColor(i));
        painter.drawRoundedRect(dot, dotHeight / 2, dotHeight / 2);
        x += rtl ? -(w + gap) : w + gap;
    }
}

} // namespace scanvo
