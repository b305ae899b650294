#include "entry/output_streams.h"

#include <cstdio>

namespace scanvo::entry {

void reopenOutputStreams() {
    // One C library for host and engine here: the streams are already the host's.
    std::fflush(stdout);
    std::fflush(stderr);
}

} // namespace scanvo::entry
