#pragma once

#include <string>

namespace scanvo::gateway {

// Unguessable identifiers from libsodium's generator (sodium_init must have run).
std::string randomHex(std::size_t bytes);
std::string randomUuid(); // RFC 4122 version 4, lower case

} // namespace scanvo::gateway
