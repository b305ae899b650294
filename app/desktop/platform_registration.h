#pragma once

namespace scanvo {

// Registers the platform-side implementation of every service in PlatformServices, each in
// its own attempt: a failure writes one line naming the service and its error, and the next
// registration is attempted all the same. Runs once, before the application's main().
void registerPlatformServices();

} // namespace scanvo
