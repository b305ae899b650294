#pragma once

#include <string>
#include <string_view>

namespace scanvo::host {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view text);

// An entry argument as the engine receives it: the text itself when it is UTF-8, else the
// empty text.
inline std::string EntryArgument(std::string_view text) {
    return IsValidUtf8(text) ? std::string(text) : std::string();
}

} // namespace scanvo::host
