#include "host_entry.h"
#include "posix_host_platform.h"

int main(int argc, char** argv) {
    scanvo::host::PosixHostPlatform platform(argc, argv);
    return scanvo::host::RunHost(platform);
}
