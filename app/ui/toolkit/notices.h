#pragma once

#include "ui/toolkit/notice.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace scanvo {

class NoticeView;
class PendingTimer;
class TimerSource;

// The application-wide notice queue: one notice is visible at a time; one asked for while
// another is visible waits until that one has gone.
//
//   NoticeHandle h = Notices::instance().show({.message = u"..."_s, .duration = Notice::untilHidden});
//   Notices::instance().hide(h);        // on screen or still queued: it is gone either way
//   Notices::instance().hideCurrent();  // whatever is on screen now
//
// Notices are drawn over the host widget (the root sets itself; tests set their own); without
// one they go over the active window. A notice's time starts when it is shown; sliding in and
// out is only drawn, never waited for: the queue moves on at once.
class Notices : public QObject {
    Q_OBJECT
public:
    static Notices& instance();

    NoticeHandle show(const Notice& notice);
    // A plain message on `background`, for the usual time.
    NoticeHandle show(const QString& message, const QColor& background);
    // Removes the notice with this handle whether it is on screen or waiting; false when it
    // has gone already (shown and timed out, or hidden).
    bool hide(NoticeHandle handle);
    void hideCurrent();
    // Drops everything, on screen and waiting.
    void clear();

    NoticeHandle current() const { return m_current ? m_current->handle : 0; }
    const Notice* currentNotice() const { return m_current ? &m_current->notice : nullptr; }
    bool isWaiting(NoticeHandle handle) const;
    int waitingCount() const { return int(m_waiting.size()); }
    NoticeView* currentView() const;

    void setHost(QWidget* host);
    QWidget* host() const;
    // Null goes back to real time.
    void setTimerSource(TimerSource* timers);

signals:
    void shown(scanvo::NoticeHandle handle);
    void hidden(scanvo::NoticeHandle handle);

private:
    struct Entry {
        NoticeHandle handle = 0;
        Notice notice;
    };
    struct Shown {
        NoticeHandle handle = 0;
        Notice notice;
        QPointer<NoticeView> view;
        std::unique_ptr<PendingTimer> timer;
        bool presented = false;
    };

    Notices();
    ~Notices() override;
    void showNext();
    void present(NoticeHandle handle);
    void dismissCurrent();
    TimerSource& timers();

    QList<Entry> m_waiting;
    std::unique_ptr<Shown> m_current;
    NoticeHandle m_nextHandle = 1;
    QPointer<QWidget> m_host;
    QPointer<NoticeView> m_leaving;
    TimerSource* m_timers = nullptr;
    std::unique_ptr<TimerSource> m_realTime;
};

} // namespace scanvo
