#include "ocr/text_cleaner.h"

#include "ocr/utf8.h"

#include <algorithm>
#include <array>
#include <vector>

namespace scanvo::ocr {

namespace {

constexpr char32_t kZwnj = 0x200C;
constexpr char32_t kHeh = 0x0647;
constexpr char32_t kHamzaAbove = 0x0654;
constexpr char32_t kDammatan = 0x064C;
constexpr char32_t kDamma = 0x064F;
constexpr char32_t kSukun = 0x0652;

bool isBidiControl(char32_t c) {
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

std::u32string withoutBidiControls(const std::u32string& line) {
    std::u32string out;
    out.reserve(line.size());
    for (char32_t c : line) {
        if (!isBidiControl(c))
            out += c;
    }
    return out;
}

// The letter forms the engine's Arabic-script models give for the ones Persian writes.
struct FormMapping {
    char32_t from;
    std::u32string_view to;
};

constexpr std::array<FormMapping, 6> kPersianLetters = {{
    {0x064A, U"\u06CC"}, // Arabic yeh
    {0x0649, U"\u06CC"}, // alef maksura
    {0x0643, U"\u06A9"}, // Arabic kaf
    {0x06BE, U"\u0647"}, // heh doachashmee, the Urdu two-eyed heh
    {0x06C1, U"\u0647"}, // heh goal
    {0x06D5, U"\u0647"}, // ae
}};

constexpr std::array<FormMapping, 3> kHehWithHamza = {{
    {0x0629, U"\u0647\u0654"}, // teh marbuta
    {0x06C0, U"\u0647\u0654"}, // heh with yeh above, one code point
    {0x06C2, U"\u0647\u0654"}, // heh goal with hamza above
}};

template <std::size_t N>
std::u32string mapped(const std::u32string& line, const std::array<FormMapping, N>& table) {
    std::u32string out;
    out.reserve(line.size() + 4);
    for (char32_t c : line) {
        const auto it =
            std::find_if(table.begin(), table.end(), [c](const FormMapping& m) { return m.from == c; });
        if (it == table.end())
            out += c;
        else
            out += it->to;
    }
    return out;
}

void toPersianDigits(std::u32string& line) {
    for (char32_t& c : line) {
        if (c >= 0x0660 && c <= 0x0669)
            c = c - 0x0660 + 0x06F0;
    }
}

// Marks the engine reads for the hamza of the ezafe above a heh: a dammatan anywhere (Persian
// never writes one on a heh); at the end of a word a damma or a sukun too, and the hamza with
// a dammatan beside it.
bool isHehMark(char32_t c) {
    return c == kHamzaAbove || c == kDammatan || c == kDamma || c == kSukun;
}

std::u32string withHehHamza(const std::u32string& line) {
    const std::u32string mappedLine = mapped(line, kHehWithHamza);
    std::u32string out;
    out.reserve(mappedLine.size());
    for (std::size_t i = 0; i < mappedLine.size(); ++i) {
        out += mappedLine[i];
        if (mappedLine[i] != kHeh)
            continue;
        std::size_t end = i + 1;
        while (end < mappedLine.size() && isHehMark(mappedLine[end]))
            ++end;
        const std::u32string_view marks(mappedLine.data() + i + 1, end - i - 1);
        const bool wordEnds = end == mappedLine.size() || !isArabicScriptLetter(mappedLine[end]);
        if (marks.empty())
            continue;
        if (wordEnds || marks.find(kDammatan) != std::u32string_view::npos)
            out += kHamzaAbove;
        else
            out += marks;
        i = end - 1;
    }
    return out;
}

void toPersianPunctuation(std::u32string& line) {
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (!isArabicScriptLetter(line[i - 1]))
            continue;
        if (line[i] == U',')
            line[i] = 0x060C;
        else if (line[i] == U';')
            line[i] = 0x061B;
        else if (line[i] == U'?')
            line[i] = 0x061F;
    }
}

// A word, as the rules see it: a run of anything but blanks.
struct Token {
    std::u32string text;
    std::u32string spaceAfter; // the blanks that followed it
};

std::vector<Token> tokenize(const std::u32string& line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    std::u32string leading;
    while (i < line.size() && line[i] == U' ')
        leading += line[i++];
    if (!leading.empty())
        tokens.push_back({U"", leading});
    while (i < line.size()) {
        Token token;
        while (i < line.size() && line[i] != U' ')
            token.text += line[i++];
        while (i < line.size() && line[i] == U' ')
            token.spaceAfter += line[i++];
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::u32string join(const std::vector<Token>& tokens) {
    std::u32string out;
    for (const Token& token : tokens)
        out += token.text + token.spaceAfter;
    return out;
}

bool isArabicWord(const std::u32string& word) {
    return !word.empty() && isArabicScriptLetter(word.front()) && isArabicScriptLetter(word.back());
}

bool isVerbPrefix(const std::u32string& word) {
    return word == U"\u0645\u06CC" || word == U"\u0646\u0645\u06CC";
}

bool isPluralSuffix(const std::u32string& word) {
    static const std::array<std::u32string_view, 9> suffixes = {
        U"\u0647\u0627",                         // ها
        U"\u0647\u0627\u06CC",                   // های
        U"\u0647\u0627\u06CC\u06CC",             // هایی
        U"\u0647\u0627\u06CC\u0645",             // هایم
        U"\u0647\u0627\u06CC\u062A",             // هایت
        U"\u0647\u0627\u06CC\u0634",             // هایش
        U"\u0647\u0627\u06CC\u0645\u0627\u0646", // هایمان
        U"\u0647\u0627\u06CC\u062A\u0627\u0646", // هایتان
        U"\u0647\u0627\u06CC\u0634\u0627\u0646", // هایشان
    };
    for (std::u32string_view suffix : suffixes) {
        if (word == suffix)
            return true;
    }
    return false;
}

// Joins token i to token i + 1 with U+200C in place of the blanks between them.
void joinWithZwnj(std::vector<Token>& tokens, std::size_t i) {
    tokens[i].text += kZwnj;
    tokens[i].text += tokens[i + 1].text;
    tokens[i].spaceAfter = tokens[i + 1].spaceAfter;
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1);
}

void restoreZwnj(std::vector<Token>& tokens, bool afterPrefix, bool beforeSuffix) {
    for (std::size_t i = 0; i + 1 < tokens.size();) {
        const Token& here = tokens[i];
        const Token& next = tokens[i + 1];
        if (afterPrefix && isVerbPrefix(here.text) && isArabicWord(next.text) && !isVerbPrefix(next.text)) {
            joinWithZwnj(tokens, i);
            continue; // the joined word may itself take a plural suffix after it
        }
        if (beforeSuffix && isArabicWord(here.text) && isPluralSuffix(next.text) &&
            !isVerbPrefix(here.text)) {
            joinWithZwnj(tokens, i);
            continue;
        }
        ++i;
    }
}

} // namespace

std::u32string TextCleaner::withPersianDigits(std::u32string text) {
    toPersianDigits(text);
    return text;
}

bool TextCleaner::isCommaReadAsPeriod(std::u32string_view word, float dotShare) {
    return word.size() >= 2 && word.back() == U'.' && isArabicScriptLetter(word[word.size() - 2]) &&
           dotShare >= kCommaMinDotShare;
}

namespace {

// Where the word's letters end: the punctuation after them left out.
std::size_t lettersEnd(std::u32string_view word) {
    std::size_t end = word.size();
    while (end > 0 && !isArabicScriptLetter(word[end - 1]) && !isHehMark(word[end - 1]))
        --end;
    return end;
}

bool isHehForm(char32_t c) {
    return c == kHeh || c == 0x06BE || c == 0x06C1 || c == 0x06D5;
}

} // namespace

bool TextCleaner::endsInPlainHeh(std::u32string_view word) {
    const std::size_t end = lettersEnd(word);
    return end >= 2 && word[end - 1] == kHeh && isArabicScriptLetter(word[end - 2]);
}

bool TextCleaner::endsInHehWithHamza(std::u32string_view word) {
    std::size_t end = lettersEnd(word);
    if (end > 0 && (word[end - 1] == 0x0629 || word[end - 1] == 0x06C0 || word[end - 1] == 0x06C2))
        return true;
    std::size_t marks = end;
    while (marks > 0 && isHehMark(word[marks - 1]))
        --marks;
    return marks < end && marks > 0 && isHehForm(word[marks - 1]);
}

std::u32string TextCleaner::withFinalHehHamza(std::u32string word) {
    if (endsInPlainHeh(word))
        word.insert(lettersEnd(word), 1, kHamzaAbove);
    return word;
}

std::u32string TextCleaner::withPersianNumbersInOrder(std::u32string word) {
    const auto isDigit = [](char32_t c) { return c >= 0x06F0 && c <= 0x06F9; };
    const std::size_t first =
        static_cast<std::size_t>(std::find_if(word.begin(), word.end(), isDigit) - word.begin());
    const std::size_t end =
        static_cast<std::size_t>(word.rend() - std::find_if(word.rbegin(), word.rend(), isDigit));
    if (first >= end)
        return word;
    // Around the number only marks that are no digits and no letters: "(۱۹۲۸-۱۵۰۰)", "۲,۱:".
    const auto isMark = [&](char32_t c) {
        return !isDigit(c) && !(c >= U'0' && c <= U'9') && !isArabicScriptLetter(c) && !isLatinLetter(c);
    };
    if (!std::all_of(word.begin(), word.begin() + static_cast<std::ptrdiff_t>(first), isMark) ||
        !std::all_of(word.begin() + static_cast<std::ptrdiff_t>(end), word.end(), isMark))
        return word;
    const std::u32string number = word.substr(first, end - first);
    const std::size_t separator =
        static_cast<std::size_t>(std::find_if_not(number.begin(), number.end(), isDigit) - number.begin());
    const std::u32string before = number.substr(0, separator);
    const std::u32string after = separator < number.size() ? number.substr(separator + 1) : std::u32string();
    if (separator == number.size() || after.empty() || !std::all_of(after.begin(), after.end(), isDigit))
        return word;
    std::u32string inOrder;
    if (number[separator] == U'-')
        inOrder = after + U'-' + before;
    else if (number[separator] == U',' && after.size() != 3)
        inOrder = before + char32_t(0x066B) + after;
    else
        return word;
    return word.replace(first, end - first, inOrder);
}

std::u32string TextCleaner::cleanLine(std::u32string line) const {
    if (m_rules.removeBidiControls)
        line = withoutBidiControls(line);
    if (m_rules.persianLetters)
        line = mapped(line, kPersianLetters);
    const bool rightToLeft = directionOf(line) == TextDirection::RightToLeft;
    if (m_rules.persianDigits && rightToLeft)
        toPersianDigits(line);
    if (m_rules.persianPunctuation && rightToLeft)
        toPersianPunctuation(line);
    if (m_rules.hehWithHamza)
        line = withHehHamza(line);
    if (m_rules.zwnjAfterVerbPrefix || m_rules.zwnjBeforePluralSuffix) {
        std::vector<Token> tokens = tokenize(line);
        restoreZwnj(tokens, m_rules.zwnjAfterVerbPrefix, m_rules.zwnjBeforePluralSuffix);
        line = join(tokens);
    }
    return line;
}

std::string TextCleaner::clean(std::string_view text) const {
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (start > 0)
            out += '\n';
        out += encodeUtf8(cleanLine(decodeUtf8(text.substr(start, end - start))));
        start = end + 1;
    }
    return out;
}

} // namespace scanvo::ocr
