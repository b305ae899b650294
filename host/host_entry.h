#pragma once

#include "host_platform.h"

namespace scanvo::host {

// The entry of the program, the same on every system: single instance, console, COM, the
// engine project, the main window, the message loop and the shutdown. Gives the exit code.
int RunHost(HostPlatform& platform);

} // namespace scanvo::host
