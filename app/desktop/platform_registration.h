#pragma once

namespace scanvo {

class PlatformServices;

// Registers the platform-side implementation of every service in `services`, each in its own
// attempt: a failure writes one line naming the service and its error, and the next
// registration is attempted all the same. Runs once, before the application's main().
void registerPlatformServices(PlatformServices& services);

} // namespace scanvo
