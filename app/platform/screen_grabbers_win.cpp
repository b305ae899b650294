#include "platform/qt_screen_grabber.h"
#include "platform/screen_grabbers.h"

namespace scanvo {

std::shared_ptr<ScreenGrabber> makeScreenGrabber() {
    return std::make_shared<QtScreenGrabber>();
}

} // namespace scanvo
