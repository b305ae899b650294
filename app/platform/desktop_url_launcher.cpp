#include "platform/desktop_url_launcher.h"

#include "platform/scheme_handlers.h"

#include <QDesktopServices>

namespace scanvo {

bool DesktopUrlLauncher::launch(const QUrl& url, LaunchMode) {
    if (!url.isValid())
        return false;
    // Starting the desktop's opener is not opening: a scheme that no program takes is not opened.
    if (desktopHandlesScheme(url.scheme()) == false)
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace scanvo
