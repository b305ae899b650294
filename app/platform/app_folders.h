#pragma once

#include <QString>

namespace scanvo {

// The application's own folders, the same whatever the executable or application name:
// per-user configuration (the per-user settings file, the preferences) and per-user data
// (the encrypted store and its key file). Not created here.
QString appConfigFolder();
QString appDataFolder();

} // namespace scanvo
