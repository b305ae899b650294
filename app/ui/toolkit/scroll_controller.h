#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>

#include <chrono>

class QAbstractScrollArea;
class QScrollBar;
class QVariantAnimation;

namespace scanvo {

// Scrolls a scroll view vertically, at once or animated along a curve.
class ScrollController : public QObject {
    Q_OBJECT
public:
    explicit ScrollController(QObject* parent = nullptr);

    void attach(QAbstractScrollArea* view);
    bool isAttached() const;

    int offset() const;
    int maxOffset() const;
    // Animates to `target`, clamped to 0 .. maxOffset(); a new call replaces a running one.
    void animateTo(int target, std::chrono::milliseconds duration, QEasingCurve curve);
    bool isAnimating() const;
    // The offset the running or last animation ends at.
    int animationTarget() const { return m_target; }

signals:
    void animationFinished();

private:
    QScrollBar* bar() const;

    QPointer<QAbstractScrollArea> m_view;
    QVariantAnimation* m_animation;
    int m_target = 0;
};

} // namespace scanvo
