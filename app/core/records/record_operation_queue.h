#pragma once

#include <QObject>

#include <deque>
#include <functional>

namespace scanvo {

// Runs a database's operations one at a time, in the order they were asked for, each on a
// later turn of the event loop (never inside the call that asked for it). Operations still
// waiting when the queue is destroyed are dropped.
class RecordOperationQueue : public QObject {
public:
    explicit RecordOperationQueue(QObject* parent = nullptr);

    void enqueue(std::function<void()> operation);
    // An operation that ends later (work on another thread): nothing else runs until it
    // calls `finished`.
    void enqueueAsync(std::function<void(std::function<void()> finished)> operation);

private:
    void schedule();
    void runNext();

    std::deque<std::function<void(std::function<void()>)>> m_operations;
    bool m_scheduled = false;
    bool m_running = false; // an operation has started and not yet finished
};

} // namespace scanvo
