#include "client_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <stdexcept>

namespace scanvo::gateway {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

IpAddress fromV6(const in6_addr& address) {
    IpAddress out;
    if (IN6_IS_ADDR_V4MAPPED(&address)) {
        std::memcpy(out.bytes.data(), &address.s6_addr[12], 4);
        return out;
    }
    out.v6 = true;
    std::memcpy(out.bytes.data(), address.s6_addr, 16);
    return out;
}

bool samePrefix(const IpAddress& a, const IpAddress& b, unsigned prefix) {
    if (a.v6 != b.v6)
        return false;
    const unsigned whole = prefix / 8;
    if (std::memcmp(a.bytes.data(), b.bytes.data(), whole) != 0)
        return false;
    const unsigned rest = prefix % 8;
    if (rest == 0)
        return true;
    const auto mask = static_cast<unsigned char>(0xff << (8 - rest));
    return (a.bytes[whole] & mask) == (b.bytes[whole] & mask);
}

} // namespace

std::optional<IpAddress> IpAddress::parse(std::string_view text) {
    if (text.empty() || text.size() >= INET6_ADDRSTRLEN)
        return std::nullopt;
    const std::string copy(text);
    IpAddress out;
    if (inet_pton(AF_INET, copy.c_str(), out.bytes.data()) == 1)
        return out;
    in6_addr v6{};
    if (inet_pton(AF_INET6, copy.c_str(), &v6) == 1)
        return fromV6(v6);
    return std::nullopt;
}

std::optional<IpAddress> IpAddress::of(const sockaddr* address) {
    if (!address)
        return std::nullopt;
    if (address->sa_family == AF_INET) {
        IpAddress out;
        std::memcpy(out.bytes.data(), &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, 4);
        return out;
    }
    if (address->sa_family == AF_INET6)
        return fromV6(reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
    return std::nullopt;
}

std::string IpAddress::budgetKey() const {
    char text[INET6_ADDRSTRLEN] = {};
    if (!v6)
        return inet_ntop(AF_INET, bytes.data(), text, sizeof text) ? text : "-";
    in6_addr prefix{};
    std::memcpy(prefix.s6_addr, bytes.data(), 8);
    return inet_ntop(AF_INET6, &prefix, text, sizeof text) ? std::string(text) + "/64" : "-";
}

TrustedProxies TrustedProxies::parse(const std::vector<std::string>& entries) {
    TrustedProxies proxies;
    for (const std::string& entry : entries) {
        const auto slash = entry.find('/');
        const std::optional<IpAddress> base =
            IpAddress::parse(trimmed(std::string_view(entry).substr(0, slash)));
        Range range;
        bool ok = base.has_value();
        if (ok) {
            range.base = *base;
            const unsigned bits = base->v6 ? 128 : 32;
            range.prefix = bits;
            if (slash != std::string::npos) {
                const std::string digits = entry.substr(slash + 1);
                ok = !digits.empty() && digits.size() <= 3 &&
                     digits.find_first_not_of("0123456789") == std::string::npos &&
                     std::stoul(digits) <= bits;
                if (ok)
                    range.prefix = static_cast<unsigned>(std::stoul(digits));
            }
        }
        if (!ok)
            throw std::runtime_error("\"trustedProxies\": '" + entry +
                                     "' is not a numeric address or prefix (such as 10.0.0.0/8)");
        proxies.m_ranges.push_back(range);
    }
    return proxies;
}

bool TrustedProxies::contains(const IpAddress& address) const {
    for (const Range& range : m_ranges)
        if (samePrefix(address, range.base, range.prefix))
            return true;
    return false;
}

IpAddress TrustedProxies::client(const IpAddress& peer, std::string_view forwardedFor) const {
    IpAddress believed = peer;
    std::string_view rest = forwardedFor;
    while (contains(believed) && !rest.empty()) {
        const auto comma = rest.rfind(',');
        const std::string_view entry =
            trimmed(comma == std::string_view::npos ? rest : rest.substr(comma + 1));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
        const std::optional<IpAddress> next = IpAddress::parse(entry);
        if (!next)
            break;
        believed = *next;
    }
    return believed;
}

} // namespace scanvo::gateway
