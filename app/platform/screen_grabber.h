#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

namespace scanvo {

// The frozen picture of one screen: `picture` in the screen's physical pixels, `geometry`
// the screen's place on the desktop in logical units (the two differ on high-DPI screens).
struct ScreenShot {
    QImage picture;
    QRect geometry;
};

// What a request to grab the screen gave.
struct ScreenGrab {
    enum class Kind {
        Screens,     // a picture of every screen: the program lets the user choose the region
        Region,      // the system's own selection gave the region already
        Cancelled,   // the user stopped the system's selection
        Unavailable, // no way to take the screen works here
    };
    Kind kind = Kind::Unavailable;
    QList<ScreenShot> screens;
    QImage region;
    QString reason; // for the diagnostic line when unavailable
};

// Takes a picture of the screen: Qt's own grabbing where the system allows it (X11,
// Windows), the desktop portal where it does not (Wayland). Asynchronous: the portal asks
// the user first. `done` runs later on `context`'s thread, not at all once it is gone.
class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;
    virtual void grab(QObject* context, std::function<void(ScreenGrab)> done) = 0;
};

} // namespace scanvo
