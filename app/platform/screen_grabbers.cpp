#include "platform/screen_grabbers.h"

namespace scanvo {

FirstWorkingScreenGrabber::FirstWorkingScreenGrabber(std::vector<std::shared_ptr<ScreenGrabber>> ways)
    : m_ways(std::move(ways)) {}

void FirstWorkingScreenGrabber::grab(QObject* context, std::function<void(ScreenGrab)> done) {
    tryFrom(0, context, std::move(done), QString());
}

void FirstWorkingScreenGrabber::tryFrom(std::size_t index, QObject* context,
                                        std::function<void(ScreenGrab)> done, QString reasons) {
    if (index >= m_ways.size()) {
        ScreenGrab none;
        none.reason = reasons.isEmpty() ? QStringLiteral("no way to take the screen") : reasons;
        done(std::move(none));
        return;
    }
    m_ways[index]->grab(context, [this, index, context, done = std::move(done),
                                  reasons = std::move(reasons)](ScreenGrab result) mutable {
        if (result.kind != ScreenGrab::Kind::Unavailable)
            return done(std::move(result));
        reasons += (reasons.isEmpty() ? QString() : QStringLiteral("; ")) + result.reason;
        tryFrom(index + 1, context, std::move(done), std::move(reasons));
    });
}

} // namespace scanvo
