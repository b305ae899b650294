#pragma once

#include <sodium.h>

#include <chrono>
#include <string>
#include <string_view>

namespace scanvo::gateway {

// Checks the two signature headers of a gateway request: "X-Signature" must be the
// HMAC-SHA256 (key: the signing key) of "token=<client token>&timestamp=<X-Timestamp>",
// in lower-case hex, and the timestamp (milliseconds since the epoch) must lie within the
// allowed skew of our clock, so that a captured request cannot be replayed later.
class RequestSignature {
public:
    RequestSignature(std::string signingKey, std::string clientToken, std::chrono::milliseconds allowedSkew);

    enum class Verdict {
        Valid,
        BadSignature, // not signed with our key and token, or not a timestamp the client writes
        Stale,        // signed rightly, but the time lies outside the allowed skew
    };
    Verdict check(std::string_view timestamp, std::string_view signature,
                  std::chrono::milliseconds now) const;
    bool verify(std::string_view timestamp, std::string_view signature, std::chrono::milliseconds now) const;
    std::chrono::milliseconds allowedSkew() const { return m_allowedSkew; }

    // What a client sends for `timestamp`: used by the checks above and by tests.
    std::string sign(std::string_view timestamp) const;

private:
    std::string m_clientToken;
    // The key hashed in once: each signature starts from a copy of this state.
    crypto_auth_hmacsha256_state m_keyed{};
    std::chrono::milliseconds m_allowedSkew;
};

} // namespace scanvo::gateway
