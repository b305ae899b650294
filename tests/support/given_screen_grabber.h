#pragma once

#include "platform/screen_grabber.h"

#include <QMetaObject>
#include <QPointer>

namespace scanvo::test {

// A screen grabber that answers what it was given, later on the context's thread, and counts
// how often it was asked.
class GivenScreenGrabber : public ScreenGrabber {
public:
    explicit GivenScreenGrabber(ScreenGrab answer = {})
        : answer(std::move(answer)) {}

    void grab(QObject* context, std::function<void(ScreenGrab)> done) override {
        ++asked;
        QMetaObject::invokeMethod(
            context,
            [guard = QPointer<QObject>(context), done = std::move(done), answer = answer] {
                if (guard)
                    done(answer);
            },
            Qt::QueuedConnection);
    }

    ScreenGrab answer;
    int asked = 0;
};

} // namespace scanvo::test
