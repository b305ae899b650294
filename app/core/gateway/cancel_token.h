#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace scanvo {

// The shared state behind a CancelToken; requests listen to its signal.
class CancelTokenState : public QObject {
    Q_OBJECT
public:
    bool cancelled = false;
    QString reason;

signals:
    void cancelRequested();
};

// A one-shot switch that cancels the request carrying it. A new token is live; cancel()
// turns it cancelled once and for all (a second cancel changes nothing). A request given a
// cancelled token fails at once. Copies share one state, and compare equal to each other only.
class CancelToken {
public:
    CancelToken();

    bool isCancelled() const { return m_state->cancelled; }
    QString reason() const { return m_state->reason; }
    void cancel(const QString& reason = QString());

    CancelTokenState* state() const { return m_state.get(); }
    friend bool operator==(const CancelToken& a, const CancelToken& b) { return a.m_state == b.m_state; }

private:
    std::shared_ptr<CancelTokenState> m_state;
};

} // namespace scanvo
