#include "request_signature.h"

#include <array>
#include <charconv>

namespace scanvo::gateway {

RequestSignature::RequestSignature(std::string signingKey, std::string clientToken,
                                   std::chrono::milliseconds allowedSkew)
    : m_clientToken(std::move(clientToken))
    , m_allowedSkew(allowedSkew) {
    crypto_auth_hmacsha256_init(&m_keyed, reinterpret_cast<const unsigned char*>(signingKey.data()),
                                signingKey.size());
    sodium_memzero(signingKey.data(), signingKey.size());
}

std::string RequestSignature::sign(std::string_view timestamp) const {
    // "token=<client token>&timestamp=<timestamp>", fed in its pieces.
    crypto_auth_hmacsha256_state state = m_keyed;
    for (const std::string_view piece : {std::string_view("token="), std::string_view(m_clientToken),
                                         std::string_view("&timestamp="), timestamp})
        crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(piece.data()),
                                      piece.size());
    std::array<unsigned char, crypto_auth_hmacsha256_BYTES> mac{};
    crypto_auth_hmacsha256_final(&state, mac.data());
    std::array<char, crypto_auth_hmacsha256_BYTES * 2 + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), mac.data(), mac.size());
    return std::string(hex.data(), mac.size() * 2);
}

RequestSignature::Verdict RequestSignature::check(std::string_view timestamp, std::string_view signature,
                                                  std::chrono::milliseconds now) const {
    // Decimal digits only, as the client writes them; at most 15 keeps the value in range.
    if (timestamp.empty() || timestamp.size() > 15 || (timestamp.size() > 1 && timestamp.front() == '0'))
        return Verdict::BadSignature;
    long long millis = 0;
    const auto [end, error] = std::from_chars(timestamp.data(), timestamp.data() + timestamp.size(), millis);
    if (error != std::errc() || end != timestamp.data() + timestamp.size())
        return Verdict::BadSignature;
    if (signature.size() != crypto_auth_hmacsha256_BYTES * 2)
        return Verdict::BadSignature;
    const std::string expected = sign(timestamp);
    if (sodium_memcmp(expected.data(), signature.data(), expected.size()) != 0)
        return Verdict::BadSignature;
    // Only a rightly signed request learns that its time is off: it comes from a client that
    // holds the key and may sign again with the time corrected.
    const auto skew = std::chrono::milliseconds(millis) - now;
    if (skew > m_allowedSkew || -skew > m_allowedSkew)
        return Verdict::Stale;
    return Verdict::Valid;
}

bool RequestSignature::verify(std::string_view timestamp, std::string_view signature,
                              std::chrono::milliseconds now) const {
    return check(timestamp, signature, now) == Verdict::Valid;
}

} // namespace scanvo::gateway
