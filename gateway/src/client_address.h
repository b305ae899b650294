#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sockaddr;

namespace scanvo::gateway {

// An IPv4 or IPv6 address, as the per-address budgets see a client.
struct IpAddress {
    bool v6 = false;
    std::array<unsigned char, 16> bytes{}; // an IPv4 address in the first four

    // A numeric address; an IPv4-mapped IPv6 address is taken as the IPv4 one.
    static std::optional<IpAddress> parse(std::string_view text);
    static std::optional<IpAddress> of(const sockaddr* address);
    // What the budgets are kept under: an IPv4 address as it is, an IPv6 one by its /64 prefix,
    // since one host commonly holds a whole /64.
    std::string budgetKey() const;
};

// The proxies in front of the gateway ("trustedProxies": addresses, or prefixes such as
// "10.0.0.0/8" and "fd00::/8"). Only from them is the X-Forwarded-For header believed: anyone
// else could write any address there and spend another's budgets, or dodge their own.
class TrustedProxies {
public:
    // Throws std::runtime_error naming an entry that is neither an address nor a prefix.
    static TrustedProxies parse(const std::vector<std::string>& entries);

    bool empty() const { return m_ranges.empty(); }
    bool contains(const IpAddress& address) const;

    // Whom a request comes from. From a peer that is not trusted: the peer. From a trusted one:
    // the addresses of `forwardedFor` (every X-Forwarded-For line, in order, joined by commas)
    // are walked from the nearest, past the trusted proxies, to the first one that is not; an
    // entry that is not an address ends the walk at the last address believed.
    IpAddress client(const IpAddress& peer, std::string_view forwardedFor) const;

private:
    struct Range {
        IpAddress base;
        unsigned prefix = 0;
    };
    std::vector<Range> m_ranges;
};

} // namespace scanvo::gateway
