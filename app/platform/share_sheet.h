#pragma once

#include <QString>

namespace scanvo {

// Shares a text: the system's share UI where it can be reached, on the desktop an in-window
// sheet with copy and the usual share links.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void shareText(const QString& text) = 0;
};

} // namespace scanvo
