#pragma once

#include <string>
#include <string_view>

namespace scanvo::ocr {

// The engine speaks UTF-8; the rules of the clean-up look at code points.
// Malformed bytes decode to U+FFFD each, so that nothing is silently lost.
std::u32string decodeUtf8(std::string_view utf8);
std::string encodeUtf8(std::u32string_view text);

// Letters of the Arabic script (Persian included), without its digits and punctuation.
bool isArabicScriptLetter(char32_t c);
bool isLatinLetter(char32_t c);
bool isAsciiDigit(char32_t c);
// Persian (U+06F0-U+06F9) or Arabic-Indic (U+0660-U+0669) digits.
bool isPersianOrArabicDigit(char32_t c);

// Which way a run of text reads, judged by its letters: Arabic-script letters make it right to
// left where they are at least as many as the Latin ones; text with no letters has no direction.
enum class TextDirection { Neutral, LeftToRight, RightToLeft };
TextDirection directionOf(std::u32string_view text);

} // namespace scanvo::ocr
