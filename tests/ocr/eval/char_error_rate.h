#pragma once

#include <string>
#include <string_view>

namespace scanvo::ocr::eval {

// The text as a reader of Persian judges it: Arabic letter and digit forms taken as their
// Persian ones, U+200C ignored (its absence does not change the words), blanks collapsed to
// one space, lines trimmed and empty lines dropped. Direction marks stay: they are junk in the
// answer and count as errors.
// With keepZwnj, U+200C counts like any other character (for measuring its restoration).
std::u32string comparable(std::string_view utf8, bool keepZwnj = false);

// Levenshtein distance between two code point sequences.
std::size_t editDistance(const std::u32string& a, const std::u32string& b);

// Character error rate of `recognised` against `truth`: edits per character of the truth,
// after both are made comparable. 1.0 for an empty truth with any recognised text.
double charErrorRate(std::string_view truth, std::string_view recognised);

// The edits and the truth's length behind charErrorRate, for totals over several pages.
struct ErrorCount {
    std::size_t edits = 0;
    std::size_t truthLength = 0;
};
ErrorCount countErrors(std::string_view truth, std::string_view recognised, bool keepZwnj = false);

} // namespace scanvo::ocr::eval
