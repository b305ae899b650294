#pragma once

#include "entry/engine_api.h"

namespace scanvo::host {

// Registers the native parts of the platform services with a running engine, in the order
// of ScanvoNativeServiceNames. A service without a registrar is skipped; the engine has said
// why on stderr.
void RegisterNativeServices(const ScanvoEngineApi& api, ScanvoViewController* controller);

} // namespace scanvo::host
