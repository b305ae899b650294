#include "core/records/record_operation_queue.h"

#include <QMetaObject>
#include <QPointer>

namespace scanvo {

RecordOperationQueue::RecordOperationQueue(QObject* parent)
    : QObject(parent) {}

void RecordOperationQueue::enqueue(std::function<void()> operation) {
    enqueueAsync([operation = std::move(operation)](std::function<void()> finished) {
        operation();
        finished();
    });
}

void RecordOperationQueue::enqueueAsync(std::function<void(std::function<void()> finished)> operation) {
    m_operations.push_back(std::move(operation));
    schedule();
}

void RecordOperationQueue::schedule() {
    if (m_scheduled || m_running || m_operations.empty())
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this, [this] { runNext(); }, Qt::QueuedConnection);
}

void RecordOperationQueue::runNext() {
    m_scheduled = false;
    if (m_running || m_operations.empty())
        return;
    // One operation per turn, so that a long queue never holds up the event loop.
    auto operation = std::move(m_operations.front());
    m_operations.pop_front();
    m_running = true;
    QPointer<RecordOperationQueue> self(this);
    operation([self] {
        if (!self)
            return;
        self->m_running = false;
        self->schedule();
    });
}

} // namespace scanvo
