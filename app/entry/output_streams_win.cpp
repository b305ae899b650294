#include "entry/output_streams.h"

#include <cstdio>

namespace scanvo::entry {

void reopenOutputStreams() {
    // The library may carry a C runtime of its own, whose streams still point at the
    // handles from before the console existed.
    FILE* ignored = nullptr;
    freopen_s(&ignored, "CONOUT$", "w", stdout);
    freopen_s(&ignored, "CONOUT$", "w", stderr);
}

} // namespace scanvo::entry
