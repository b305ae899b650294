#include "single_instance_lock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scanvo::host {

namespace {

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return {};
}

// Creates `path` (mode 0700) when missing, one level only; a failure shows when the lock
// file cannot be opened.
void makeFolder(const std::string& path) {
    mkdir(path.c_str(), S_IRWXU);
}

} // namespace

SingleInstanceLock::~SingleInstanceLock() {
    Release();
}

std::string SingleInstanceLock::DefaultPath(const std::string& name) {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/')
        return std::string(runtime) + "/" + name;
    // Not /tmp: a folder every user can write to lets another user hold the lock.
    const std::string home = homeFolder();
    if (home.empty())
        return {};
    const std::string cache = home + "/.cache";
    makeFolder(cache);
    const std::string folder = cache + "/RaznuScanvo";
    makeFolder(folder);
    return folder + "/" + name;
}

SingleInstanceLock::State SingleInstanceLock::Acquire(const std::string& lockFile, std::string& error) {
    Release();
    if (lockFile.empty()) {
        error = "no folder for the single-instance lock (neither XDG_RUNTIME_DIR nor HOME is usable)";
        return State::Unavailable;
    }
    const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        error = "cannot open the single-instance lock " + lockFile + ": " + std::strerror(errno);
        return State::Unavailable;
    }
    int result;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int cause = errno;
        close(fd);
        if (cause == EWOULDBLOCK)
            return State::HeldElsewhere;
        error = "cannot lock " + lockFile + ": " + std::strerror(cause);
        return State::Unavailable;
    }
    m_fd = fd;
    return State::Acquired;
}

void SingleInstanceLock::Release() {
    if (m_fd < 0)
        return;
    flock(m_fd, LOCK_UN);
    close(m_fd);
    m_fd = -1;
}

} // namespace scanvo::host
