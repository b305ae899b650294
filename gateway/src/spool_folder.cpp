#include "spool_folder.h"

#include "random_ids.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace scanvo::gateway {

namespace fs = std::filesystem;

namespace {
constexpr const char* partialSuffix = ".part";
}

SpoolFolder::SpoolFolder(std::string directory, std::uint64_t maxBytes)
    : m_directory(std::move(directory))
    , m_maxBytes(maxBytes) {}

bool SpoolFolder::open(std::string& error) {
    std::error_code ec;
    fs::create_directories(m_directory, ec);
    if (ec || !fs::is_directory(m_directory)) {
        error = "cannot create the spool folder " + m_directory + ": " + ec.message();
        return false;
    }
    ::chmod(m_directory.c_str(), 0700);
    // Uploads of an earlier run belong to installations this process does not know.
    for (const auto& entry : fs::directory_iterator(m_directory, ec)) {
        if (entry.is_regular_file() || entry.is_symlink())
            fs::remove(entry.path(), ec);
    }
    return true;
}

std::unique_ptr<SpoolFolder::Upload> SpoolFolder::begin() {
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::string name = randomHex(16);
        const std::string path = pathOf(name) + partialSuffix;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            return std::unique_ptr<Upload>(new Upload(*this, std::move(name), fd));
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

std::string SpoolFolder::pathOf(const std::string& name) const {
    return m_directory + "/" + name;
}

void SpoolFolder::remove(const std::string& name) {
    std::uint64_t size = 0;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_stored.find(name);
        if (it == m_stored.end())
            return;
        size = it->second.size;
        m_stored.erase(it);
        m_used -= size;
    }
    ::unlink(pathOf(name).c_str());
}

void SpoolFolder::sweep(std::chrono::seconds maxAge, std::chrono::steady_clock::time_point now) {
    std::vector<std::string> old;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [name, stored] : m_stored)
            if (now - stored.at >= maxAge)
                old.push_back(name);
    }
    for (const std::string& name : old)
        remove(name);
}

std::uint64_t SpoolFolder::usedBytes() const {
    std::lock_guard lock(m_mutex);
    return m_used;
}

bool SpoolFolder::reserve(std::uint64_t bytes) {
    std::lock_guard lock(m_mutex);
    if (m_used + bytes > m_maxBytes)
        return false;
    m_used += bytes;
    return true;
}

void SpoolFolder::release(std::uint64_t bytes) {
    std::lock_guard lock(m_mutex);
    m_used -= bytes;
}

SpoolFolder::Upload::Upload(SpoolFolder& folder, std::string name, int fd)
    : m_folder(folder)
    , m_name(std::move(name))
    , m_fd(fd) {}

SpoolFolder::Upload::~Upload() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed) {
        ::unlink((m_folder.pathOf(m_name) + partialSuffix).c_str());
        m_folder.release(m_size);
    }
}

bool SpoolFolder::Upload::append(const char* data, std::size_t size) {
    if (m_fd < 0 || m_committed || !m_folder.reserve(size))
        return false;
    m_size += size;
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool SpoolFolder::Upload::commit() {
    if (m_fd < 0 || m_committed)
        return false;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    const std::string path = m_folder.pathOf(m_name);
    if (!closed || ::rename((path + partialSuffix).c_str(), path.c_str()) != 0)
        return false;
    m_committed = true;
    std::lock_guard lock(m_folder.m_mutex);
    m_folder.m_stored[m_name] = {m_size, std::chrono::steady_clock::now()};
    return true;
}

} // namespace scanvo::gateway
