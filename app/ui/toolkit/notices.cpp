#include "ui/toolkit/notices.h"

#include "ui/toolkit/notice_view.h"
#include "ui/toolkit/timer_source.h"

#include <QApplication>

#include <climits>

namespace scanvo {

namespace {
void clearAtExit() {
    Notices::instance().clear();
}

bool runsOut(std::chrono::milliseconds duration) {
    // QTimer counts in int milliseconds (about 24 days): anything longer, and the "until
    // hidden" duration, stays on screen until it is hidden.
    return duration < Notice::untilHidden && duration.count() <= INT_MAX;
}
} // namespace

Notices& Notices::instance() {
    // Never destroyed: it may be used until the very end; clearAtExit drops its widgets and
    // timers while the application object still exists.
    static Notices* notices = [] {
        qAddPostRoutine(clearAtExit);
        return new Notices;
    }();
    return *notices;
}

Notices::Notices()
    : m_realTime(std::make_unique<QtTimerSource>()) {}

Notices::~Notices() = default;

NoticeHandle Notices::show(const Notice& notice) {
    const NoticeHandle handle = m_nextHandle++;
    m_waiting.append({handle, notice});
    if (!m_current)
        showNext();
    return handle;
}

NoticeHandle Notices::show(const QString& message, const QColor& background) {
    Notice notice;
    notice.message = message;
    notice.background = background;
    return show(notice);
}

bool Notices::hide(NoticeHandle handle) {
    if (m_current && m_current->handle == handle) {
        dismissCurrent();
        showNext();
        return true;
    }
    for (int i = 0; i < m_waiting.size(); ++i) {
        if (m_waiting.at(i).handle == handle) {
            m_waiting.removeAt(i);
            return true;
        }
    }
    return false;
}

void Notices::hideCurrent() {
    if (m_current)
        hide(m_current->handle);
}

void Notices::clear() {
    m_waiting.clear();
    std::unique_ptr<Shown> gone = std::move(m_current);
    delete m_leaving.data();
    if (gone) {
        delete gone->view.data();
        emit hidden(gone->handle);
    }
}

bool Notices::isWaiting(NoticeHandle handle) const {
    for (const Entry& entry : m_waiting) {
        if (entry.handle == handle)
            return true;
    }
    return false;
}

NoticeView* Notices::currentView() const {
    return m_current ? m_current->view.data() : nullptr;
}

void Notices::setHost(QWidget* host) {
    m_host = host;
}

QWidget* Notices::host() const {
    if (m_host)
        return m_host;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->isVisible() && !w->isHidden() && w->windowType() != Qt::ToolTip &&
            w->windowType() != Qt::Popup)
            return w;
    }
    return nullptr;
}

void Notices::setTimerSource(TimerSource* timers) {
    m_timers = timers;
}

TimerSource& Notices::timers() {
    return m_timers ? *m_timers : *m_realTime;
}

void Notices::showNext() {
    if (m_current || m_waiting.isEmpty())
        return;
    Entry next = m_waiting.takeFirst();
    m_current = std::make_unique<Shown>();
    m_current->handle = next.handle;
    m_current->notice = next.notice;
    present(next.handle);
}

void Notices::present(NoticeHandle handle) {
    if (!m_current || m_current->handle != handle || m_current->presented)
        return;
    m_current->presented = true;
    const Notice& notice = m_current->notice;
    // One still sliding out goes at once: two notices are never drawn over each other, and
    // the queue's timing never waits for an animation.
    delete m_leaving.data();
    if (QWidget* where = host()) {
        m_current->view = new NoticeView(notice, where);
        m_current->view->enter();
    }
    if (runsOut(notice.duration))
        m_current->timer = timers().start(notice.duration, [this, handle] { hide(handle); });
    emit shown(handle);
}

void Notices::dismissCurrent() {
    std::unique_ptr<Shown> gone = std::move(m_current);
    if (gone->view && gone->view->leave())
        m_leaving = gone->view;
    emit hidden(gone->handle);
}

} // namespace scanvo
