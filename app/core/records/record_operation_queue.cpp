#include "core/records/record_operation_queue.h"

#include <QMetaObject>

namespace scanvo {

RecordOperationQueue::RecordOperationQueue(QObject* parent)
    : QObject(parent) {}

void RecordOperationQueue::enqueue(std::function<void()> operation) {
    m_operations.push_back(std::move(operation));
    schedule();
}

void RecordOperationQueue::schedule() {
    if (m_scheduled || m_operations.empty())
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this, [this] { runNext(); }, Qt::QueuedConnection);
}

void RecordOperationQueue::runNext() {
    m_scheduled = false;
    if (m_operations.empty())
        return;
    // One operation per turn, so that a long queue never holds up the event loop.
    std::function<void()> operation = std::move(m_operations.front());
    m_operations.pop_front();
    operation();
    schedule();
}

} // namespace scanvo
