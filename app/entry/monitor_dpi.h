#pragma once

#include <cstdint>

namespace scanvo::entry {

// The DPI of a monitor (an HMONITOR on Windows); 96 when it cannot be asked.
std::uint32_t monitorDpi(void* monitor);

} // namespace scanvo::entry
