#pragma once

namespace scanvo::entry {

// The host reopened the process's standard output and error (on a console it made); the
// library's own C runtime, which may not be the host's, follows.
void reopenOutputStreams();

} // namespace scanvo::entry
