#include "platform/scheme_handlers.h"

namespace scanvo {

// ShellExecute, behind the launch, fails by itself for a scheme without an association.
std::optional<bool> desktopHandlesScheme(const QString&) {
    return std::nullopt;
}

} // namespace scanvo
