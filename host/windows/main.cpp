#include "host_entry.h"
#include "windows_host_platform.h"

#include <windows.h>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
    scanvo::host::WindowsHostPlatform platform;
    return scanvo::host::RunHost(platform);
}
