#pragma once

#include <string>
#include <string_view>

namespace scanvo::host {

// UTF-16 to UTF-8; a text that is no valid UTF-16 (a lone surrogate) becomes the empty text.
std::string Utf8FromWide(std::wstring_view text);
// UTF-8 to UTF-16; invalid UTF-8 becomes the empty text.
std::wstring WideFromUtf8(std::string_view text);

} // namespace scanvo::host
