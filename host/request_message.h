#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scanvo::host {

// A later start's request to the running copy, as it travels between the two processes: the
// entry arguments, each UTF-8 and followed by a zero byte.
std::string EncodeRequest(const std::vector<std::string>& arguments);

// The arguments of a received request. A message from outside the program may be anything:
// one over MaxRequestBytes, with more than MaxRequestArguments arguments or with a last one
// lacking its zero byte is no request (`valid` false); an argument that is not UTF-8 becomes
// the empty text, as at a start.
struct DecodedRequest {
    bool valid = false;
    std::vector<std::string> arguments;
};
DecodedRequest DecodeRequest(std::string_view message);

constexpr std::size_t MaxRequestArguments = 64;
constexpr std::size_t MaxRequestBytes = 64 * 1024;

} // namespace scanvo::host
