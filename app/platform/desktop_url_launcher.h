#pragma once

#include "platform/url_launcher.h"

namespace scanvo {

// Both modes hand the address to the system's handler: no web engine ships with the program.
class DesktopUrlLauncher : public UrlLauncher {
public:
    bool launch(const QUrl& url, LaunchMode mode) override;
};

} // namespace scanvo
