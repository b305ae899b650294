#pragma once

#include "platform/screen_grabber.h"

#include <memory>
#include <vector>

namespace scanvo {

// Tries each way in its order and gives the first answer that is not "unavailable".
class FirstWorkingScreenGrabber : public ScreenGrabber {
public:
    explicit FirstWorkingScreenGrabber(std::vector<std::shared_ptr<ScreenGrabber>> ways);
    void grab(QObject* context, std::function<void(ScreenGrab)> done) override;

private:
    void tryFrom(std::size_t index, QObject* context, std::function<void(ScreenGrab)> done, QString reasons);

    std::vector<std::shared_ptr<ScreenGrabber>> m_ways;
};

// The ways of this system in the order they suit the session: on Linux the portal first in
// a Wayland session (where Qt's grabbing sees no other program's window), Qt's first on X11;
// on Windows Qt's.
std::shared_ptr<ScreenGrabber> makeScreenGrabber();

} // namespace scanvo
