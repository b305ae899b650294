#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>

namespace scanvo {

// Runs `work` on Qt's thread pool and hands its result to `done` on the context's thread; the
// watcher belongs to the context, so nothing is delivered once the context has gone.
template <typename T>
void runThenDeliver(QObject* context, std::function<T()> work, std::function<void(T)> done) {
    if (!context || !done)
        return;
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)] {
        T result = watcher->result();
        watcher->deleteLater();
        done(std::move(result));
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

} // namespace scanvo
