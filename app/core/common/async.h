#pragma once

#include "core/common/result.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>

namespace scanvo {

// Asynchronous operations take a context object and a completion callback. The callback
// runs later on the context's thread, never inside the call that started the operation, and
// not at all when the context has been destroyed in the meantime: a screen that has gone
// is never touched by an answer that arrives after it.
template <typename T, typename E = QString>
using Completion = std::function<void(Result<T, E>)>;

using StatusCompletion = std::function<void(Status<>)>;

// Delivers `result` to `done` on the next turn of the context's event loop.
template <typename R>
void deliverLater(QObject* context, std::function<void(R)> done, R result) {
    if (!done || !context)
        return;
    QPointer<QObject> guard(context);
    QMetaObject::invokeMethod(
        context,
        [guard, done = std::move(done), result = std::move(result)]() mutable {
            if (guard)
                done(std::move(result));
        },
        Qt::QueuedConnection);
}

} // namespace scanvo
