#include "request_message.h"

#include "utf8.h"

namespace scanvo::host {

std::string EncodeRequest(const std::vector<std::string>& arguments) {
    std::string message;
    for (const std::string& argument : arguments) {
        // A zero inside an argument would split it: such an argument cannot come from a
        // command line, and goes as the empty text.
        if (argument.find('\0') == std::string::npos)
            message += argument;
        message += '\0';
    }
    return message;
}

DecodedRequest DecodeRequest(std::string_view message) {
    DecodedRequest request;
    if (message.size() > MaxRequestBytes || (!message.empty() && message.back() != '\0'))
        return request;
    std::size_t start = 0;
    while (start < message.size()) {
        const std::size_t end = message.find('\0', start);
        if (request.arguments.size() == MaxRequestArguments)
            return DecodedRequest{};
        request.arguments.push_back(EntryArgument(message.substr(start, end - start)));
        start = end + 1;
    }
    request.valid = true;
    return request;
}

} // namespace scanvo::host
