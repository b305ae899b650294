#pragma once

#include <string>
#include <vector>

namespace scanvo::host {

// A per-user lock that the system drops when the process ends in any way (flock), so a
// crashed copy never blocks the next start.
//
// It is taken in every place it can be: the user's runtime folder and a folder of the user's
// own under the home folder. A session without a usable runtime folder still gets the
// check, and two copies agree even when the runtime folder appears between their starts.
class SingleInstanceLock {
public:
    enum class State { Acquired, HeldElsewhere, Unavailable };

    SingleInstanceLock() = default;
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
    ~SingleInstanceLock();

    // HeldElsewhere when another process holds any of the lock files; Unavailable (with
    // `error` set) when none of them can be opened at all.
    State Acquire(const std::vector<std::string>& lockFiles, std::string& error);
    void Release();

    // $XDG_RUNTIME_DIR/<name> (when set) and ~/.cache/RaznuScanvo/<name>, whose folders are
    // made (owner only) when missing. Never /tmp: a folder every user can write to lets
    // another user hold the lock.
    static std::vector<std::string> DefaultPaths(const std::string& name);

private:
    std::vector<int> m_fds;
};

} // namespace scanvo::host
