#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QVariantAnimation;

namespace scanvo {

// A row of page dots: the current one blue and 24 wide, the others grey and 8 wide, all 8
// high with round ends; width and colour move to a new current dot over 300 ms.
class SliderDots : public QWidget {
    Q_OBJECT
public:
    explicit SliderDots(int count, QWidget* parent = nullptr);

    int count() const { return int(m_weights.size()); }
    int current() const { return m_current; }
    void setCurrent(int index);

    // As drawn now (mid-animation values while it runs).
    qreal dotWidth(int index) const;
    QColor dotColor(int index) const;
    bool isAnimating() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<qreal> m_weights; // 1 for the current dot, 0 for the others, between while moving
    QList<qreal> m_from;
    int m_current = 0;
    QVariantAnimation* m_animation;
};

} // namespace scanvo
