#include "platform/portal_screen_grabber_posix.h"
#include "platform/qt_screen_grabber.h"
#include "platform/screen_grabbers.h"

#include <QGuiApplication>

namespace scanvo {

std::shared_ptr<ScreenGrabber> makeScreenGrabber() {
    const bool wayland = QGuiApplication::platformName().startsWith(QStringLiteral("wayland")) ||
                         qEnvironmentVariable("XDG_SESSION_TYPE") == QStringLiteral("wayland");
    auto qt = std::make_shared<QtScreenGrabber>();
    auto portal = std::make_shared<PortalScreenGrabber>();
    if (wayland)
        return std::make_shared<FirstWorkingScreenGrabber>(
            std::vector<std::shared_ptr<ScreenGrabber>>{portal, qt});
    return std::make_shared<FirstWorkingScreenGrabber>(
        std::vector<std::shared_ptr<ScreenGrabber>>{qt, portal});
}

} // namespace scanvo
