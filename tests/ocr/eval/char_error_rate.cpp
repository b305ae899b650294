#include "char_error_rate.h"

#include <algorithm>
#include <vector>

namespace scanvo::ocr::eval {

namespace {

// Malformed sequences become U+FFFD, one per bad byte, so that broken output still counts.
std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        bool good = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc >> 6) != 0x2) {
                good = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!good) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += cp;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

char32_t persianForm(char32_t c) {
    switch (c) {
    case U'\u064A': // Arabic yeh
    case U'\u0649': // alef maksura
        return U'\u06CC';
    case U'\u0643': // Arabic kaf
        return U'\u06A9';
    default:
        break;
    }
    if (c >= U'\u0660' && c <= U'\u0669') // Arabic-Indic digits
        return c - U'\u0660' + U'\u06F0';
    return c;
}

bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\r' || c == U'\f' || c == U'\v';
}

} // namespace

std::u32string comparable(std::string_view utf8, bool keepZwnj) {
    const std::u32string in = decodeUtf8(utf8);
    std::u32string out;
    std::u32string line;
    auto flushLine = [&] {
        while (!line.empty() && line.back() == U' ')
            line.pop_back();
        if (line.empty())
            return;
        if (!out.empty())
            out += U'\n';
        out += line;
        line.clear();
    };
    for (char32_t c : in) {
        if (c == U'\n') {
            flushLine();
            continue;
        }
        if (c == U'\u200C' && !keepZwnj)
            continue;
        if (isBlank(c)) {
            if (!line.empty() && line.back() != U' ')
                line += U' ';
            continue;
        }
        if (c == U'\u06C0') { // one code point for heh with hamza above
            line += U"\u0647\u0654";
            continue;
        }
        line += persianForm(c);
    }
    flushLine();
    return out;
}

std::size_t editDistance(const std::u32string& a, const std::u32string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t substitution = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, substitution});
            diagonal = above;
        }
    }
    return row[b.size()];
}

ErrorCount countErrors(std::string_view truth, std::string_view recognised, bool keepZwnj) {
    const std::u32string t = comparable(truth, keepZwnj);
    const std::u32string r = comparable(recognised, keepZwnj);
    return {editDistance(t, r), t.size()};
}

double charErrorRate(std::string_view truth, std::string_view recognised) {
    const ErrorCount count = countErrors(truth, recognised);
    if (count.truthLength == 0)
        return count.edits == 0 ? 0.0 : 1.0;
    return static_cast<double>(count.edits) / static_cast<double>(count.truthLength);
}

} // namespace scanvo::ocr::eval
