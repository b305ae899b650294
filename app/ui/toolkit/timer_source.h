#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace scanvo {

// A started one-shot timer; destroying it cancels it.
class PendingTimer {
public:
    virtual ~PendingTimer() = default;
};

// Where the toolkit's timers come from, so that a test can drive time by hand instead of
// sleeping. `fire` runs once, on the user-interface thread, after `delay`.
class TimerSource {
public:
    virtual ~TimerSource() = default;
    virtual std::unique_ptr<PendingTimer> start(std::chrono::milliseconds delay,
                                                std::function<void()> fire) = 0;
};

// Real time, through QTimer.
class QtTimerSource : public TimerSource {
public:
    std::unique_ptr<PendingTimer> start(std::chrono::milliseconds delay, std::function<void()> fire) override;
};

// Time that moves only when advance() is called (tests, previews).
class ManualTimerSource : public TimerSource {
public:
    ManualTimerSource();
    ~ManualTimerSource() override;
    std::unique_ptr<PendingTimer> start(std::chrono::milliseconds delay, std::function<void()> fire) override;

    // Moves time on, firing every timer that falls due, in order of their due times.
    void advance(std::chrono::milliseconds by);
    std::chrono::milliseconds now() const { return m_now; }
    int pendingCount() const { return int(m_timers.size()); }

private:
    class Timer;
    std::chrono::milliseconds m_now{0};
    quint64 m_nextId = 1;
    std::multimap<std::pair<std::chrono::milliseconds, quint64>, std::function<void()>> m_timers;
    std::shared_ptr<bool> m_alive;
};

} // namespace scanvo
