#pragma once

#include <QEasingCurve>
#include <QObject>

#include <chrono>

class QVariantAnimation;

namespace scanvo {

// Moves a PageView: which page is current and where the view stands between pages. The
// position is in pages (1.5 is half way between the second and the third page). The current
// page is the one that fills more than half of the view, so `pageChanged` comes as soon as a
// swipe or an animation passes the middle, not only when it ends.
class PageController : public QObject {
    Q_OBJECT
public:
    explicit PageController(int initialPage = 0, QObject* parent = nullptr);

    int page() const { return m_page; }
    qreal position() const { return m_position; }

    // At once, without animation; stops a running animation.
    void jumpToPage(int page);
    void animateToPage(int page, std::chrono::milliseconds duration, QEasingCurve curve);
    bool isAnimating() const;
    // Where a drag has moved the view (the view clamps it to its pages).
    void setPosition(qreal position);

signals:
    void positionChanged(qreal position);
    void pageChanged(int page);

private:
    QVariantAnimation* m_animation;
    qreal m_position = 0;
    int m_page = 0;
};

} // namespace scanvo
