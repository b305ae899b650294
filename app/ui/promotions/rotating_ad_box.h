#pragma once

#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QVariantAnimation;

namespace scanvo {

class PendingTimer;
class TimerSource;
class PlatformServices;

// The promotion box: one promotion of `ads` at a time (keys "image", "title", "subtitle",
// "url"), moving on every 5 seconds with a 500 ms cross-fade. A horizontal swipe steps to the
// next (leftwards) or previous (rightwards) promotion and restarts the 5 seconds; a click
// opens the promotion's address through the URL launcher of `services`. An empty list shows nothing and
// starts no timer.
class RotatingAdBox : public QWidget {
    Q_OBJECT
public:
    // `timers` (not owned) drives the rotation; null means real time.
    RotatingAdBox(PlatformServices& services, QList<QMap<QString, QString>> ads,
                  TimerSource* timers = nullptr, QWidget* parent = nullptr);
    ~RotatingAdBox() override;

    int currentIndex() const { return m_currentIndex; }
    bool isTimerRunning() const { return bool(m_timer); }
    // The card of the promotion shown (null for an empty list).
    QWidget* currentCard() const;
    bool isFading() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void currentIndexChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* buildCard(const QMap<QString, QString>& ad);
    void _startTimer();
    void _goToNext();
    void _goToPrevious();
    void showEntry(int index);

    PlatformServices& m_services;
    QList<QMap<QString, QString>> m_ads;
    TimerSource* m_timers;
    std::unique_ptr<TimerSource> m_ownTimers;
    int m_currentIndex = 0;
    std::unique_ptr<PendingTimer> m_timer;
    QList<QWidget*> m_cards;
    QPointer<QWidget> m_leaving;
    QVariantAnimation* m_fade;

    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressAt;
    QPointF m_lastAt;
    quint64 m_lastTime = 0;
    qreal m_velocityX = 0;
};

} // namespace scanvo
