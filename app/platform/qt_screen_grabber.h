#pragma once

#include "platform/screen_grabber.h"

namespace scanvo {

// Every screen through QScreen::grabWindow: the X server's or the Windows desktop's pixels.
class QtScreenGrabber : public ScreenGrabber {
public:
    void grab(QObject* context, std::function<void(ScreenGrab)> done) override;

    // The pictures of every screen now; a screen that gives no picture is left out.
    static QList<ScreenShot> grabScreens();
};

} // namespace scanvo
