#include "static_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace scanvo::gateway {

namespace {

const char* contentTypeOf(const std::string& path) {
    struct Type {
        const char* extension;
        const char* type;
    };
    static constexpr Type types[] = {
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".webp", "image/webp"},
        {".gif", "image/gif"},
        {".html", "text/html; charset=utf-8"},
    };
    for (const Type& t : types) {
        const std::size_t n = std::strlen(t.extension);
        if (path.size() > n && path.compare(path.size() - n, n, t.extension) == 0)
            return t.type;
    }
    return nullptr;
}

bool safeRelative(const std::string& relative) {
    if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string::npos ||
        relative.find('\\') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= relative.size()) {
        const std::size_t end = std::min(relative.find('/', start), relative.size());
        const std::string segment = relative.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string resolve(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

} // namespace

StaticFiles::StaticFiles(const std::string& root)
    : m_root(resolve(root)) {}

StaticFiles::File StaticFiles::open(const std::string& relative) const {
    File file;
    if (m_root.empty() || !safeRelative(relative))
        return file;
    const char* type = contentTypeOf(relative);
    if (!type)
        return file;
    // Links are resolved first, and what they resolve to must still lie inside the folder.
    const std::string real = resolve(m_root + "/" + relative);
    if (real.size() <= m_root.size() + 1 || real.compare(0, m_root.size() + 1, m_root + "/") != 0)
        return file;
    // Opened without blocking (a FIFO would hold the server's thread until a writer came) and
    // without following a link put there since; only then is the kind of file looked at.
    const int fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return file;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return file;
    }
    file.fd = fd;
    file.size = static_cast<std::uint64_t>(info.st_size);
    file.contentType = type;
    return file;
}

} // namespace scanvo::gateway
