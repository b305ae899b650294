#pragma once

#include <string>

namespace scanvo::host {

// A per-user lock that the system drops when the process ends in any way (flock on a file
// in the user's runtime folder), so a crashed copy never blocks the next start.
class SingleInstanceLock {
public:
    enum class State { Acquired, HeldElsewhere, Unavailable };

    SingleInstanceLock() = default;
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
    ~SingleInstanceLock();

    // Unavailable (with `error` set) when no lock file can be opened at all.
    State Acquire(const std::string& lockFile, std::string& error);
    void Release();

    // $XDG_RUNTIME_DIR/<name>; without it a folder of the user's own under the home folder.
    static std::string DefaultPath(const std::string& name);

private:
    int m_fd = -1;
};

} // namespace scanvo::host
