#include "ocr/utf8.h"

namespace scanvo::ocr {

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            out += lead;
            ++i;
            continue;
        } else if ((lead >> 5) == 0x6) {
            extra = 1;
            cp = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead >> 4) == 0xE) {
            extra = 2;
            cp = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead >> 3) == 0x1E) {
            extra = 3;
            cp = lead & 0x07;
            minimum = 0x10000;
        } else {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        bool good = i + extra < s.size(); // the continuation bytes are all there
        for (std::size_t k = 1; good && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next >> 6) != 0x2)
                good = false;
            else
                cp = (cp << 6) | (next & 0x3F);
        }
        if (!good || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += cp;
        i += extra + 1;
    }
    return out;
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool isArabicScriptLetter(char32_t c) {
    if (c >= 0x0621 && c <= 0x064A)
        return true;
    if (c >= 0x0671 && c <= 0x06D3) // Persian and other extended letters: پ چ ژ گ ک ی ...
        return true;
    if (c == 0x06D5 || (c >= 0x06EE && c <= 0x06EF) || (c >= 0x06FA && c <= 0x06FC) || c == 0x06FF)
        return true;
    return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC); // presentation forms
}

bool isLatinLetter(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
           (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7);
}

bool isAsciiDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

bool isPersianOrArabicDigit(char32_t c) {
    return (c >= 0x06F0 && c <= 0x06F9) || (c >= 0x0660 && c <= 0x0669);
}

TextDirection directionOf(std::u32string_view text) {
    std::size_t arabic = 0;
    std::size_t latin = 0;
    for (char32_t c : text) {
        if (isArabicScriptLetter(c))
            ++arabic;
        else if (isLatinLetter(c))
            ++latin;
    }
    if (arabic == 0 && latin == 0)
        return TextDirection::Neutral;
    return arabic >= latin ? TextDirection::RightToLeft : TextDirection::LeftToRight;
}

} // namespace scanvo::ocr
