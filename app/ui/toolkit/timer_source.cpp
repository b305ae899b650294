#include "ui/toolkit/timer_source.h"

#include <QTimer>

namespace scanvo {

namespace {
class QtPendingTimer : public PendingTimer {
public:
    QtPendingTimer(std::chrono::milliseconds delay, std::function<void()> fire)
        : m_timer(new QTimer) {
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        auto firing = m_firing;
        QObject::connect(m_timer, &QTimer::timeout, [firing, fire = std::move(fire)] {
            // `fire` may cancel this very timer (a notice hiding itself): the timer is then
            // deleted later, not inside its own signal.
            *firing = true;
            const auto call = fire;
            call();
            *firing = false;
        });
        m_timer->start(delay);
    }
    ~QtPendingTimer() override {
        m_timer->stop();
        if (*m_firing)
            m_timer->deleteLater();
        else
            delete m_timer;
    }

private:
    QTimer* m_timer;
    std::shared_ptr<bool> m_firing = std::make_shared<bool>(false);
};
} // namespace

std::unique_ptr<PendingTimer> QtTimerSource::start(std::chrono::milliseconds delay,
                                                   std::function<void()> fire) {
    return std::make_unique<QtPendingTimer>(delay, std::move(fire));
}

class ManualTimerSource::Timer : public PendingTimer {
public:
    Timer(ManualTimerSource* source, std::pair<std::chrono::milliseconds, quint64> key)
        : m_source(source)
        , m_alive(source->m_alive)
        , m_key(key) {}
    ~Timer() override {
        if (*m_alive)
            m_source->m_timers.erase(m_key);
    }

private:
    ManualTimerSource* m_source;
    std::shared_ptr<bool> m_alive;
    std::pair<std::chrono::milliseconds, quint64> m_key;
};

ManualTimerSource::ManualTimerSource()
    : m_alive(std::make_shared<bool>(true)) {}

ManualTimerSource::~ManualTimerSource() {
    *m_alive = false;
}

std::unique_ptr<PendingTimer> ManualTimerSource::start(std::chrono::milliseconds delay,
                                                       std::function<void()> fire) {
    const auto key = std::make_pair(m_now + delay, m_nextId++);
    m_timers.emplace(key, std::move(fire));
    return std::make_unique<Timer>(this, key);
}

void ManualTimerSource::advance(std::chrono::milliseconds by) {
    const auto until = m_now + by;
    while (!m_timers.empty() && m_timers.begin()->first.first <= until) {
        auto it = m_timers.begin();
        m_now = it->first.first;
        auto fire = std::move(it->second);
        m_timers.erase(it);
        // Firing may start or cancel other timers.
        fire();
    }
    m_now = until;
}

} // namespace scanvo
