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
constexpr auto folderRereadInterval = std::chrono::seconds(1);

// Upload names are the folder's own: lower-case hex. Anything else is no upload of ours.
bool isUploadName(const std::string& name) {
    return !name.empty() && name.size() <= 64 &&
           name.find_first_not_of("0123456789abcdef") == std::string::npos;
}
} // namespace

SpoolFolder::SpoolFolder(std::string directory, std::uint64_t maxBytes, bool shared)
    : m_directory(std::move(directory))
    , m_maxBytes(maxBytes)
    , m_shared(shared) {}

bool SpoolFolder::open(std::string& error) {
    std::error_code ec;
    fs::create_directories(m_directory, ec);
    if (ec || !fs::is_directory(m_directory)) {
        error = "cannot create the spool folder " + m_directory + ": " + ec.message();
        return false;
    }
    ::chmod(m_directory.c_str(), 0700);
    if (m_shared)
        return true; // what is there belongs to the other gateways' installations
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
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_stored.find(name);
        if (it != m_stored.end()) {
            m_used -= it->second.size;
            m_storedBytes -= it->second.size;
            m_stored.erase(it);
        } else if (!m_shared || !isUploadName(name)) {
            return;
        }
    }
    struct stat info {};
    const std::string path = pathOf(name);
    if (m_shared && ::lstat(path.c_str(), &info) == 0 && ::unlink(path.c_str()) == 0) {
        std::lock_guard lock(m_mutex);
        m_folderBytes -= std::min<std::uint64_t>(m_folderBytes, static_cast<std::uint64_t>(info.st_size));
        return;
    }
    ::unlink(path.c_str());
}

// Shared: every file older than `maxAge` goes, also the partial files of a gateway that
// ended while writing; an upload being written is younger, since each write renews its time.
void SpoolFolder::sweepFolder(std::chrono::seconds maxAge) {
    const auto limit = fs::file_time_type::clock::now() - maxAge;
    std::error_code ec;
    std::vector<std::string> old;
    for (const auto& entry : fs::directory_iterator(m_directory, ec)) {
        std::error_code entryError;
        if (!entry.is_regular_file(entryError) || entry.last_write_time(entryError) >= limit || entryError)
            continue;
        old.push_back(entry.path().filename().string());
    }
    {
        // Own uploads that another gateway converted and removed are no longer counted.
        std::lock_guard lock(m_mutex);
        for (auto it = m_stored.begin(); it != m_stored.end();) {
            if (fs::exists(pathOf(it->first), ec)) {
                ++it;
                continue;
            }
            m_used -= it->second.size;
            m_storedBytes -= it->second.size;
            it = m_stored.erase(it);
        }
    }
    for (const std::string& name : old) {
        if (name.size() > std::strlen(partialSuffix) &&
            name.compare(name.size() - std::strlen(partialSuffix), std::string::npos, partialSuffix) == 0)
            ::unlink(pathOf(name).c_str());
        else
            remove(name);
    }
}

void SpoolFolder::sweep(std::chrono::seconds maxAge, std::chrono::steady_clock::time_point now) {
    if (m_shared) {
        sweepFolder(maxAge);
        return;
    }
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

// Shared: the committed files in the folder, whoever wrote them.
std::uint64_t SpoolFolder::committedBytesLocked() {
    const auto now = std::chrono::steady_clock::now();
    if (now - m_folderReadAt < folderRereadInterval)
        return m_folderBytes;
    std::uint64_t total = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(m_directory, ec)) {
        std::error_code entryError;
        if (!isUploadName(entry.path().filename().string()) || !entry.is_regular_file(entryError))
            continue;
        const auto size = entry.file_size(entryError);
        if (!entryError)
            total += size;
    }
    m_folderBytes = total;
    m_folderReadAt = now;
    return total;
}

bool SpoolFolder::reserve(std::uint64_t bytes) {
    std::lock_guard lock(m_mutex);
    std::uint64_t used = m_used;
    if (m_shared) {
        // This gateway's own committed uploads are among the folder's files.
        used = used - m_storedBytes + committedBytesLocked();
    }
    if (used + bytes > m_maxBytes)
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
    m_folder.m_storedBytes += m_size;
    return true;
}

} // namespace scanvo::gateway
