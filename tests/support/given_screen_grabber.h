#pragma once

#include "platform/screen_grabber.h"

#include <QMetaObject>
#include <QPointer>

namespace scanvo::test {

// A screen grabber that answers what it was given, later on the context's thread, and counts
// how often it was asked.
class GivenScreenGrabber : public ScreenGrabber {
public:
    explicit GivenScreenGrabber(ScreenGrab given = {})
        : answer(std::move(given)) {}

    void grab(QObject* context, std::function<void(ScreenGrab)> done) override {
        ++asked;
        QMetaObject::invokeMethod(
            context,
            [guard = QPointer<QObject>(context), done = std::move(done), given = answer] {
                if (guard)
                    done(given);
            },
            Qt::QueuedConnection);
    }

    ScreenGrab answer;
    int asked = 0;
};

} // namespace scanvo::test
