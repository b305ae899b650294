#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace scanvo::gateway {

// The folder where uploads wait for their conversion. Every upload gets a fresh random name
// (the client's file name never reaches a path), files are owner-only, and the total size is
// bounded: an upload that would pass the bound is refused while it is being written.
//
// A shared folder is one that several gateways use at once (with a shared store): an upload
// written by one is converted and removed by another. Then nothing is cleared at the start,
// the bound counts the files in the folder (read again at most once a second) beside this
// gateway's uploads being written, and the sweep goes by the files' own times.
class SpoolFolder {
public:
    SpoolFolder(std::string directory, std::uint64_t maxBytes, bool shared = false);

    // Creates the folder if needed and, unless shared, clears what an earlier run left behind.
    bool open(std::string& error);

    class Upload {
    public:
        ~Upload(); // an upload never committed is deleted
        Upload(const Upload&) = delete;
        Upload& operator=(const Upload&) = delete;

        bool append(const char* data, std::size_t size); // false: no room left, or a write failed
        std::uint64_t size() const { return m_size; }
        const std::string& name() const { return m_name; }
        bool commit(); // the file becomes visible under name()

    private:
        friend class SpoolFolder;
        Upload(SpoolFolder& folder, std::string name, int fd);
        SpoolFolder& m_folder;
        std::string m_name;
        int m_fd;
        std::uint64_t m_size = 0;
        bool m_committed = false;
    };

    std::unique_ptr<Upload> begin();
    std::string pathOf(const std::string& name) const;
    void remove(const std::string& name); // also one that another gateway wrote, when shared
    // Deletes every upload stored longer ago than `maxAge`, also those nobody remembers.
    void sweep(std::chrono::seconds maxAge, std::chrono::steady_clock::time_point now);
    std::uint64_t usedBytes() const;
    const std::string& directory() const { return m_directory; }

private:
    bool reserve(std::uint64_t bytes);
    void release(std::uint64_t bytes);
    void sweepFolder(std::chrono::seconds maxAge);
    std::uint64_t committedBytesLocked();

    std::string m_directory;
    const std::uint64_t m_maxBytes;
    const bool m_shared;
    // Shared folder: the committed files' total, and when it was read.
    std::uint64_t m_folderBytes = 0;
    std::chrono::steady_clock::time_point m_folderReadAt{};
    mutable std::mutex m_mutex;
    std::uint64_t m_used = 0;
    struct Stored {
        std::uint64_t size = 0;
        std::chrono::steady_clock::time_point at;
    };
    std::unordered_map<std::string, Stored> m_stored; // committed uploads
    std::uint64_t m_storedBytes = 0;                  // their sizes together
};

} // namespace scanvo::gateway
