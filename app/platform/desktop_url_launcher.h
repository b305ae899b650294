#pragma once

#include "platform/url_launcher.h"

namespace scanvo {

// Both modes hand the address to the system's handler: no web engine ships with the program.
// An address whose scheme no program of the desktop takes is reported as not opened.
class DesktopUrlLauncher : public UrlLauncher {
public:
    bool launch(const QUrl& url, LaunchMode mode) override;
};

} // namespace scanvo
