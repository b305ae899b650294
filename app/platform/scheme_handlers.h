#pragma once

#include <QString>

#include <optional>

namespace scanvo {

// Whether the desktop has a program registered for addresses of `scheme` ("bazaar", "https").
// Absent when the desktop cannot be asked; the launch itself then tells.
std::optional<bool> desktopHandlesScheme(const QString& scheme);

} // namespace scanvo
