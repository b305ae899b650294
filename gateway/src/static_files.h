#pragma once

#include <cstdint>
#include <string>

namespace scanvo::gateway {

// The pictures, icons and the few pages (about, support, ...) under <data>/static. A request path is served
// only when it names a regular file inside that folder: "..", absolute paths and symbolic links that lead out
// are not found.
class StaticFiles {
public:
    explicit StaticFiles(const std::string& root);

    struct File {
        int fd = -1; // owned by the caller when valid
        std::uint64_t size = 0;
        const char* contentType = nullptr;
    };
    // `relative` is the path after "/static/", already percent-decoded.
    File open(const std::string& relative) const;

private:
    std::string m_root; // resolved, without a trailing slash; empty when the folder is missing
};

} // namespace scanvo::gateway
