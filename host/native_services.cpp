#include "native_services.h"

namespace scanvo::host {

void RegisterNativeServices(const ScanvoEngineApi& api, ScanvoViewController* controller) {
    for (const char* name : ScanvoNativeServiceNames)
        api.registrarForService(controller, name);
}

} // namespace scanvo::host
