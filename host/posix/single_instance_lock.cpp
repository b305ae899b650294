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

std::vector<std::string> SingleInstanceLock::DefaultPaths(const std::string& name) {
    std::vector<std::string> paths;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/')
        paths.push_back(std::string(runtime) + "/" + name);
    if (const std::string home = homeFolder(); !home.empty()) {
        makeFolder(home + "/.cache");
        makeFolder(home + "/.cache/RaznuScanvo");
        paths.push_back(home + "/.cache/RaznuScanvo/" + name);
    }
    return paths;
}

SingleInstanceLock::State SingleInstanceLock::Acquire(const std::vector<std::string>& lockFiles,
                                                      std::string& error) {
    Release();
    error.clear();
    for (const std::string& lockFile : lockFiles) {
        const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
        if (fd < 0) {
            error += (error.empty() ? "" : "; ") + ("cannot open " + lockFile + ": " + std::strerror(errno));
            continue;
        }
        int result;
        do {
            result = flock(fd, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            const int cause = errno;
            close(fd);
            if (cause == EWOULDBLOCK) {
                Release();
                return State::HeldElsewhere;
            }
            error += (error.empty() ? "" : "; ") + ("cannot lock " + lockFile + ": " + std::strerror(cause));
            continue;
        }
        m_fds.push_back(fd);
    }
    if (!m_fds.empty())
        return State::Acquired;
    if (error.empty())
        error = "no folder for the single-instance lock (neither XDG_RUNTIME_DIR nor HOME is usable)";
    return State::Unavailable;
}

void SingleInstanceLock::Release() {
    for (const int fd : m_fds) {
        flock(fd, LOCK_UN);
        close(fd);
    }
    m_fds.clear();
}

} // namespace scanvo::host
