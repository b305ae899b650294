#include "platform/url_launcher.h"

namespace scanvo {

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool launchWebAddress(UrlLauncher& launcher, const QString& address, LaunchMode mode) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!isWebAddress(url))
        return false;
    return launcher.launch(url, mode);
}

} // namespace scanvo
