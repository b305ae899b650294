#include "random_ids.h"

#include <sodium.h>

#include <array>
#include <cstring>
#include <vector>

namespace scanvo::gateway {

namespace {

std::string toHex(const unsigned char* data, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 0x0f]);
    }
    return out;
}

// Every ServerStatus takes a fresh token: a store of the system generator's bytes per thread
// saves a system call per token. Bytes handed out are wiped from it.
class RandomPool {
public:
    void take(unsigned char* out, std::size_t size) {
        if (size > m_bytes.size()) {
            randombytes_buf(out, size);
            return;
        }
        if (m_next + size > m_bytes.size()) {
            randombytes_buf(m_bytes.data(), m_bytes.size());
            m_next = 0;
        }
        std::memcpy(out, m_bytes.data() + m_next, size);
        sodium_memzero(m_bytes.data() + m_next, size);
        m_next += size;
    }

private:
    std::array<unsigned char, 512> m_bytes{};
    std::size_t m_next = sizeof m_bytes; // empty: filled at the first take
};

void randomBytes(unsigned char* out, std::size_t size) {
    thread_local RandomPool pool;
    pool.take(out, size);
}

} // namespace

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    randomBytes(buffer.data(), buffer.size());
    return toHex(buffer.data(), buffer.size());
}

std::string randomUuid() {
    std::array<unsigned char, 16> b{};
    randomBytes(b.data(), b.size());
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
    const std::string hex = toHex(b.data(), b.size());
    return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' + hex.substr(16, 4) +
           '-' + hex.substr(20);
}

} // namespace scanvo::gateway
