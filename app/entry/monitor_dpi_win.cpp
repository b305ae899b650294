#include "entry/monitor_dpi.h"

#include <windows.h>

namespace scanvo::entry {

std::uint32_t monitorDpi(void* monitor) {
    // GetDpiForMonitor is in shcore.dll from Windows 8.1 on; looked up so older systems run.
    using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto getDpiForMonitor = [] {
        HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return shcore != nullptr ? reinterpret_cast<GetDpiForMonitorFunction>(
                                       reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                                 : nullptr;
    }();
    if (getDpiForMonitor != nullptr && monitor != nullptr) {
        UINT x = 96, y = 96;
        constexpr int effectiveDpi = 0; // MDT_EFFECTIVE_DPI
        if (SUCCEEDED(getDpiForMonitor(static_cast<HMONITOR>(monitor), effectiveDpi, &x, &y)))
            return x;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    return static_cast<std::uint32_t>(dpi);
}

} // namespace scanvo::entry
