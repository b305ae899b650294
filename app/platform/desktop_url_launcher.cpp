#include "platform/desktop_url_launcher.h"

#include <QDesktopServices>

namespace scanvo {

bool DesktopUrlLauncher::launch(const QUrl& url, LaunchMode) {
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace scanvo
