#pragma once

#include <QString>
#include <QUrl>

namespace scanvo {

enum class LaunchMode { InAppBrowserView, ExternalApplication };

// Opens addresses. On the desktop both modes go to the system's handler; the mode stays in
// the interface because callers ask for it. `launch` reports whether a handler took it.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual bool launch(const QUrl& url, LaunchMode mode) = 0;
};

// Addresses that come from outside (the gateway, notifications) are opened only when they
// are http or https with a host.
bool isWebAddress(const QUrl& url);

// Opens an outside address through `launcher` when it is a web address; gives whether it was
// opened.
bool launchWebAddress(UrlLauncher& launcher, const QString& address,
                      LaunchMode mode = LaunchMode::InAppBrowserView);

} // namespace scanvo
