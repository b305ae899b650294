#pragma once

#include "entry/engine_api.h"

namespace scanvo::host {

// The application library, loaded at run time, and the table of engine operations its
// entry gave. The library stays loaded until the process ends: the toolkit inside it keeps
// process-wide state that must not be unmapped under it.
class EngineLibrary {
public:
    explicit EngineLibrary(const ScanvoEngineApi& api)
        : m_api(api) {}
    const ScanvoEngineApi& api() const { return m_api; }

private:
    const ScanvoEngineApi& m_api;
};

// The entry's table is usable: the version this host speaks and every operation present.
// Gives the name of the first missing piece, or nullptr.
const char* MissingEngineOperation(const ScanvoEngineApi* api);

} // namespace scanvo::host
