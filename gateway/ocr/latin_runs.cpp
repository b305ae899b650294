#include "ocr/latin_runs.h"

#include "ocr/utf8.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>

namespace scanvo::ocr {

namespace {

// The bars and brackets the Persian model reads a Latin word's strokes as.
bool isBar(char32_t c) {
    return c == U'|' || c == U'[' || c == U']' || c == U'{' || c == U'}';
}

float thresholdFor(PersianReading reading, const LatinRunRule& rule) {
    switch (reading) {
    case PersianReading::LatinLike:
        return rule.overLatinLike;
    case PersianReading::AsciiNumber:
        return rule.overAsciiNumber;
    case PersianReading::PersianNumber:
        return rule.overPersianNumber;
    case PersianReading::Letters:
        break;
    }
    return 101; // never
}

std::size_t digitCount(std::string_view utf8) {
    const std::u32string text = decodeUtf8(utf8);
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char32_t c) { return isAsciiDigit(c) || isPersianOrArabicDigit(c); }));
}

float lengthWeightedConfidence(const std::vector<RecognisedWord>& words) {
    double weighted = 0;
    double letters = 0;
    for (const RecognisedWord& word : words) {
        const double length = static_cast<double>(decodeUtf8(word.text).size());
        weighted += word.confidence * length;
        letters += length;
    }
    return letters > 0 ? static_cast<float>(weighted / letters) : 0.0f;
}

bool isZero(char32_t c) {
    return c == U'0' || c == 0x06F0 || c == 0x0660;
}

bool isBidiMark(char32_t c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::u32string withoutBidiMarks(std::string_view utf8) {
    std::u32string text = decodeUtf8(utf8);
    std::erase_if(text, isBidiMark);
    return text;
}

// The Latin letters the Latin model reads each digit's shape as, by the digit's value: the Persian
// digits' (and Arabic-Indic ones') and the ASCII digits'.
constexpr std::array<std::u32string_view, 10> kPersianDigitLookAlikes = {
    U"oOe", U"IlijJ", U"rYy", U"rwWYy", U"Ffe", U"oOaDQ", U"sS", U"Vv", U"AaNn", U"qga",
};
constexpr std::array<std::u32string_view, 10> kAsciiDigitLookAlikes = {
    U"OoDQ", U"IlijJ", U"Zz", U"B", U"A", U"Ss", U"Gb", U"T", U"B", U"gq",
};

// A run of nothing but what the Persian model makes of Latin letters: in every word digits of both
// kinds, a bar or a Latin letter, no Persian letter; at least two digits. (Persian digits alone
// between guillemets may be a true number: "«۱۰۸»".)
bool isLatinWordAsDigits(const std::vector<RecognisedWord>& persian) {
    std::size_t digits = 0;
    for (const RecognisedWord& word : persian) {
        bool ascii = false, persianDigit = false, latinMark = false;
        for (char32_t c : decodeUtf8(word.text)) {
            if (isArabicScriptLetter(c))
                return false;
            ascii = ascii || isAsciiDigit(c);
            persianDigit = persianDigit || isPersianOrArabicDigit(c);
            latinMark = latinMark || isLatinLetter(c) || c == U'|' || c == U'[' || c == U']';
        }
        if (!latinMark && !(ascii && persianDigit))
            return false;
        digits += digitCount(word.text);
    }
    return digits >= 2;
}

bool isAsciiLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool isAsciiUpper(char32_t c) {
    return c >= U'A' && c <= U'Z';
}

bool isAsciiLower(char32_t c) {
    return c >= U'a' && c <= U'z';
}

// The marks the Latin model reads around a word: quotes, guillemets, punctuation after it.
bool isSurroundingMark(char32_t c) {
    return std::u32string_view(U"«»\"'“”‘’`,.:;!?").find(c) != std::u32string_view::npos;
}

// The word without its surrounding marks and the "()" of a call; `call`: it had them.
std::u32string coreOf(std::string_view word, bool* call = nullptr) {
    std::u32string text = withoutBidiMarks(word);
    std::size_t begin = 0, end = text.size();
    while (begin < end && isSurroundingMark(text[begin]))
        ++begin;
    while (end > begin && isSurroundingMark(text[end - 1]))
        --end;
    text = text.substr(begin, end - begin);
    // A word between brackets, "(ERROR)" (not the "()" of a call at its end).
    if (text.size() > 2 && text.front() == U'(' && text.back() == U')' && text[1] != U')' &&
        text[text.size() - 2] != U'(')
        text = text.substr(1, text.size() - 2);
    const bool called = text.size() > 2 && (text.starts_with(U"()") || text.ends_with(U"()"));
    if (called)
        text = text.starts_with(U"()") ? text.substr(2) : text.substr(0, text.size() - 2);
    if (call)
        *call = called;
    return text;
}

} // namespace

bool isCapitalsUnlikeDigits(std::string_view word) {
    const std::u32string core = coreOf(word);
    return core.size() >= 2 && std::all_of(core.begin(), core.end(), isAsciiUpper) &&
           core.find_first_of(U"BCDHKLMNUX") != std::u32string::npos;
}

bool hasIdentifierShape(std::string_view word, bool capitalised) {
    bool call = false;
    const std::u32string core = coreOf(word, &call);
    if (core.size() < 2 || !isAsciiLetter(core.front()))
        return false;
    const bool name = std::all_of(core.begin(), core.end(), [](char32_t c) {
        return isAsciiLetter(c) || isAsciiDigit(c) || c == U'_';
    });
    if (!name)
        return false;
    if (call)
        return true;
    const auto firstDigit = std::find_if(core.begin(), core.end(), isAsciiDigit);
    if (firstDigit != core.end()) {
        // Letters, then digits alone: "uint64", "utf8" (not "a1b2").
        return std::distance(core.begin(), firstDigit) >= 2 &&
               std::all_of(firstDigit, core.end(), isAsciiDigit) &&
               std::all_of(core.begin(), firstDigit, isAsciiLetter);
    }
    if (std::find(core.begin(), core.end(), U'_') != core.end())
        return false;
    if (std::all_of(core.begin(), core.end(), isAsciiUpper))
        return true;
    for (std::size_t i = 1; i < core.size(); ++i) {
        // camelCase: a capital after a small letter.
        if (isAsciiLower(core[i - 1]) && isAsciiUpper(core[i]))
            return true;
    }
    // Capitals before a capitalised word: "IOBuffer".
    if (core.size() >= 3 && isAsciiUpper(core[0]) && isAsciiUpper(core[1]) &&
        std::any_of(core.begin() + 2, core.end(), isAsciiLower))
        return true;
    // A capitalised word: "Local", "GIcon" read as "Glcon".
    return capitalised && core.size() >= 3 && isAsciiUpper(core[0]) &&
           std::all_of(core.begin() + 1, core.end(), isAsciiLower);
}

std::string callAsWritten(std::string_view word) {
    bool call = false;
    const std::u32string core = coreOf(word, &call);
    const std::u32string text = withoutBidiMarks(word);
    const std::size_t at = text.find(U"()" + core);
    if (!call || at == std::u32string::npos)
        return std::string(word);
    std::u32string written = text;
    written.replace(at, core.size() + 2, core + U"()");
    return encodeUtf8(written);
}

std::string capitalIAmongCapitals(std::string_view word) {
    std::u32string text = decodeUtf8(word);
    const auto small = std::count(text.begin(), text.end(), U'l');
    const auto capitals = std::count_if(text.begin(), text.end(), isAsciiUpper);
    const bool otherwise = std::any_of(text.begin(), text.end(), [](char32_t c) {
        return (isAsciiLower(c) && c != U'l') || isAsciiDigit(c) || isPersianOrArabicDigit(c);
    });
    if (small == 0 || capitals == 0 || otherwise)
        return std::string(word);
    std::replace(text.begin(), text.end(), U'l', U'I');
    return encodeUtf8(text);
}

std::string capitalIBeforeCapitals(std::string_view word) {
    const std::u32string core = coreOf(word);
    if (core.size() < 4 || std::u32string_view(U"1l|").find(core.front()) == std::u32string_view::npos)
        return std::string(word);
    const auto lower = std::find_if(core.begin() + 1, core.end(), isAsciiLower);
    const bool shape = lower - core.begin() >= 3 && lower != core.end() &&
                       std::all_of(core.begin() + 1, lower, isAsciiUpper) &&
                       std::all_of(lower, core.end(), isAsciiLower);
    if (!shape)
        return std::string(word);
    std::u32string text = withoutBidiMarks(word);
    text[text.find(core)] = U'I';
    return encodeUtf8(text);
}

bool isDigitsWhereNoNumberFits(const std::vector<RecognisedWord>& persian) {
    if (persian.empty())
        return false;
    return std::all_of(persian.begin(), persian.end(), [](const RecognisedWord& word) {
        const std::u32string text = withoutBidiMarks(word.text);
        if (std::any_of(text.begin(), text.end(), isArabicScriptLetter) || digitCount(word.text) == 0)
            return false;
        return std::any_of(text.begin(), text.end(), isAsciiDigit) ||
               text.find(U"()") != std::u32string::npos;
    });
}

bool isMisreadLatinRun(const std::vector<RecognisedWord>& persian, int lineHeight, double maxOneDigitWidth,
                       bool gluedDigits) {
    return !persian.empty() && std::all_of(persian.begin(), persian.end(), [&](const RecognisedWord& word) {
        const std::u32string text = withoutBidiMarks(word.text);
        return !word.glued &&
               judgePersianWord(word, lineHeight, maxOneDigitWidth, gluedDigits) ==
                   PersianReading::LatinLike &&
               std::any_of(text.begin(), text.end(),
                           [](char32_t c) { return isAsciiDigit(c) || isLatinLetter(c) || isBar(c); });
    });
}

bool isMarkOutsideQuotes(char32_t c) {
    return std::u32string_view(U":.،؛;,!?").find(c) != std::u32string_view::npos;
}

bool isGuillemetLike(std::u32string_view letter) {
    return letter == U"«" || letter == U"»" || (letter.size() == 1 && isZero(letter.front()));
}

bool looksQuoted(std::string_view utf8) {
    const std::u32string text = withoutBidiMarks(utf8);
    if (text.find(U'«') != std::u32string::npos || text.find(U'»') != std::u32string::npos)
        return true;
    return text.size() >= 3 && isZero(text.front()) && isZero(text.back()) &&
           !std::all_of(text.begin(), text.end(), isZero);
}

PersianReading classifyPersianReading(std::string_view utf8, bool gluedDigits) {
    bool latin = false;
    bool bar = false;
    bool ascii = false;
    bool persian = false;
    bool arabicLetter = false;
    for (char32_t c : decodeUtf8(utf8)) {
        if (isLatinLetter(c))
            latin = true;
        else if (isBar(c))
            bar = true;
        else if (isAsciiDigit(c))
            ascii = true;
        else if (isPersianOrArabicDigit(c))
            persian = true;
        else if (isArabicScriptLetter(c))
            arabicLetter = true;
    }
    if (latin || bar || (ascii && persian) || (ascii && arabicLetter) ||
        (gluedDigits && persian && arabicLetter) ||
        ((ascii || persian) && !arabicLetter && looksQuoted(utf8)))
        return PersianReading::LatinLike;
    if (arabicLetter || (!ascii && !persian))
        return PersianReading::Letters;
    return ascii ? PersianReading::AsciiNumber : PersianReading::PersianNumber;
}

PersianReading judgePersianWord(const RecognisedWord& word, int lineHeight, double maxOneDigitWidth,
                                bool gluedDigits) {
    const PersianReading reading = classifyPersianReading(word.text, gluedDigits);
    if (reading != PersianReading::PersianNumber || maxOneDigitWidth <= 0 || digitCount(word.text) != 1)
        return reading;
    // A word's box is as high as its ink: a zero is a dot, so the line's height bounds it below.
    const double height = std::max(static_cast<double>(word.bottom - word.top), lineHeight / 2.0);
    const double width = word.right - word.left;
    return height > 0 && width > maxOneDigitWidth * height ? PersianReading::LatinLike : reading;
}

bool isLoneLetterUnlikeDigit(std::string_view persian, std::string_view latin) {
    const std::u32string digit = withoutBidiMarks(persian);
    const std::u32string letter = withoutBidiMarks(latin);
    if (digit.size() != 1 || letter.size() != 1 || !isLatinLetter(letter.front()))
        return false;
    const char32_t d = digit.front();
    std::u32string_view lookAlikes;
    if (isAsciiDigit(d))
        lookAlikes = kAsciiDigitLookAlikes[d - U'0'];
    else if (d >= 0x06F0 && d <= 0x06F9)
        lookAlikes = kPersianDigitLookAlikes[d - 0x06F0];
    else if (d >= 0x0660 && d <= 0x0669)
        lookAlikes = kPersianDigitLookAlikes[d - 0x0660];
    else
        return false;
    return lookAlikes.find(letter.front()) == std::u32string_view::npos;
}

bool isOneShapeOverDigits(std::string_view persian, std::string_view latin) {
    if (digitCount(persian) < 2)
        return false;
    const std::u32string digits = withoutBidiMarks(persian);
    std::size_t own = 0;
    for (char32_t c : withoutBidiMarks(latin)) {
        if (digits.find(c) != std::u32string::npos)
            continue;
        const bool shape =
            isLatinLetter(c) || std::u32string_view(U"%&#@$").find(c) != std::u32string_view::npos;
        if (!shape)
            return false;
        ++own;
    }
    return own == 1;
}

bool isLatinLineAsDigits(const std::vector<RecognisedWord>& words) {
    bool mixed = false;
    for (const RecognisedWord& word : words) {
        bool persianDigit = false;
        bool latinMark = false;
        for (char32_t c : decodeUtf8(word.text)) {
            if (isArabicScriptLetter(c))
                return false;
            persianDigit = persianDigit || isPersianOrArabicDigit(c);
            latinMark = latinMark || isAsciiDigit(c) || isLatinLetter(c);
        }
        mixed = mixed || (persianDigit && latinMark);
    }
    return mixed;
}

bool readsAsLetters(std::string_view utf8) {
    std::size_t letters = 0;
    std::size_t digits = 0;
    std::size_t marks = 0;
    for (char32_t c : decodeUtf8(utf8)) {
        if (isLatinLetter(c))
            ++letters;
        else if (isAsciiDigit(c) || isPersianOrArabicDigit(c))
            ++digits;
        else if (isArabicScriptLetter(c))
            return false;
        else if (c != U' ')
            ++marks;
    }
    // One letter among marks (a backslash and "V" for "۱۷") is the Latin model's guess at shapes it does not
    // know.
    return letters >= 2 && letters >= digits && letters >= marks;
}

namespace {

// Persian or Arabic-Indic digits and marks, no letter of any script, no ASCII digit, no bar: a
// Persian number, or one between guillemets.
bool holdsPersianDigitsOnly(std::string_view utf8) {
    bool digit = false;
    for (char32_t c : decodeUtf8(utf8)) {
        if (isLatinLetter(c) || isAsciiDigit(c) || isArabicScriptLetter(c) || isBar(c))
            return false;
        digit = digit || isPersianOrArabicDigit(c);
    }
    return digit;
}

// Whether every word of a Latin reading has the shape of a name (hasIdentifierShape).
bool allNameShaped(const std::vector<RecognisedWord>& latin, const LatinRunRule& rule) {
    return std::all_of(latin.begin(), latin.end(), [&](const RecognisedWord& word) {
        return hasIdentifierShape(word.text, rule.capitalisedNames);
    });
}

} // namespace

bool isPersianNumberRun(const std::vector<RecognisedWord>& persian) {
    return std::all_of(persian.begin(), persian.end(), [](const RecognisedWord& word) {
        return classifyPersianReading(word.text) == PersianReading::PersianNumber;
    });
}

bool preferLatinReading(const std::vector<RecognisedWord>& persian, const std::vector<RecognisedWord>& latin,
                        const LatinRunRule& rule, int lineHeight) {
    if (latin.empty())
        return false;
    std::string latinText;
    for (const RecognisedWord& word : latin)
        latinText += word.text;
    if (rule.loneLetters && persian.size() == 1 && isLoneLetterUnlikeDigit(persian.front().text, latinText))
        return lengthWeightedConfidence(latin) >= rule.overLatinLike;
    if (rule.oneShape && persian.size() == 1 && isOneShapeOverDigits(persian.front().text, latinText))
        return lengthWeightedConfidence(latin) >= rule.overPersianNumber;
    if (!readsAsLetters(latinText))
        return false;
    float threshold = 101;
    for (const RecognisedWord& word : persian) {
        const PersianReading reading =
            judgePersianWord(word, lineHeight, rule.maxOneDigitWidth, rule.gluedDigits);
        // One Persian digit looks like a Latin letter ("۸" like "A", "۷" like "V"): the Latin
        // model's letter says nothing about it.
        if (reading == PersianReading::PersianNumber && digitCount(word.text) < 2)
            continue;
        threshold = std::min(threshold, thresholdFor(reading, rule));
    }
    // Its words split or joined otherwise, the Latin model may have read more than the run.
    if (latin.size() <= persian.size() && isLatinWordAsDigits(persian))
        threshold = std::min(threshold, rule.overLatinDigits);
    std::size_t digits = 0;
    for (const RecognisedWord& word : persian)
        digits += digitCount(word.text);
    // Persian digits between guillemets are judged a misread Latin word already (bar 65); the
    // capitals say the same of them.
    const bool persianDigits = std::all_of(persian.begin(), persian.end(), [](const RecognisedWord& word) {
        return holdsPersianDigitsOnly(word.text);
    });
    if (persianDigits && digits >= 2) {
        const bool unlike = std::all_of(latin.begin(), latin.end(), [](const RecognisedWord& word) {
            return isCapitalsUnlikeDigits(word.text);
        });
        if (unlike)
            threshold = std::min(threshold, rule.overCapitalsUnlikeDigits);
    }
    const bool noNumber = isDigitsWhereNoNumberFits(persian) ||
                          (rule.namesOverMisreadLatin &&
                           isMisreadLatinRun(persian, lineHeight, rule.maxOneDigitWidth, rule.gluedDigits));
    if (rule.overWordShaped < threshold && noNumber && allNameShaped(latin, rule))
        threshold = rule.overWordShaped;
    return lengthWeightedConfidence(latin) >= threshold;
}

std::vector<RecognisedWord> sureLatinWords(const std::vector<RecognisedWord>& persian,
                                           const std::vector<RecognisedWord>& latin,
                                           const LatinRunRule& rule) {
    if (!rule.sureWordsOnly || persian.size() != 1 || latin.size() < 2)
        return {};
    const auto onlyOne = [&](const auto& taken) {
        std::vector<RecognisedWord> words;
        std::copy_if(latin.begin(), latin.end(), std::back_inserter(words), taken);
        return words.size() == 1 ? words : std::vector<RecognisedWord>{};
    };
    std::vector<RecognisedWord> sure;
    if (isLatinWordAsDigits(persian)) {
        sure = onlyOne([&](const RecognisedWord& word) {
            return word.confidence >= rule.overLatinLike && readsAsLetters(word.text);
        });
    }
    if (sure.empty() && rule.namesAmongWords && isDigitsWhereNoNumberFits(persian)) {
        // A capitalised word is the weaker sign: the neighbours eng reads may be some ("Senta").
        for (const bool capitalised : {false, rule.capitalisedNames}) {
            if (sure.empty()) {
                sure = onlyOne([&](const RecognisedWord& word) {
                    return word.confidence >= rule.overWordShaped &&
                           hasIdentifierShape(word.text, capitalised);
                });
            }
        }
    }
    return sure;
}

bool holdsGuillemets(const std::vector<RecognisedWord>& persian) {
    return std::any_of(persian.begin(), persian.end(),
                       [](const RecognisedWord& word) { return looksQuoted(word.text); });
}

namespace {

// The guillemets and the marks beside them at the ends of eng's reading of a quoted word (it reads
// "«" as "‘" or "“" too).
bool isQuoteOrMarkBeside(char32_t c) {
    return isMarkOutsideQuotes(c) || std::u32string_view(U"«»‘’“”").find(c) != std::u32string_view::npos;
}

// What stands outside the guillemets of a Persian reading at one end ("«۲۳»:" ends in ":"):
// marks only, or nothing.
std::u32string outsideGuillemets(std::string_view persian, bool atEnd) {
    const std::u32string text = withoutBidiMarks(persian);
    const std::size_t at = atEnd ? text.find_last_of(U"«»") : text.find_first_of(U"«»");
    if (at == std::u32string::npos)
        return {};
    const std::u32string outside = atEnd ? text.substr(at + 1) : text.substr(0, at);
    return std::all_of(outside.begin(), outside.end(), isMarkOutsideQuotes) ? outside : std::u32string();
}

} // namespace

void restoreGuillemets(std::vector<RecognisedWord>& latin, const std::vector<RecognisedWord>& persian) {
    if (latin.empty() || persian.empty())
        return;
    if (latin.size() > 1) {
        // Several words: which of the Persian reading's marks are whose is not known. The
        // guillemets eng read stay (marksInLineOrder put those at the run's ends in place); one
        // it missed is put at the run's end where its pair stands alone, both where it read none.
        std::size_t opening = 0, closing = 0;
        for (const RecognisedWord& word : latin) {
            const std::u32string text = decodeUtf8(word.text);
            opening += static_cast<std::size_t>(std::count(text.begin(), text.end(), U'«'));
            closing += static_cast<std::size_t>(std::count(text.begin(), text.end(), U'»'));
        }
        const bool none = opening == 0 && closing == 0;
        if ((none || closing > opening) && !latin.front().text.starts_with("«"))
            latin.front().text.insert(0, "«");
        if ((none || opening > closing) && !latin.back().text.ends_with("»"))
            latin.back().text += "»";
        return;
    }
    // Eng's own guillemets and the marks it reads beside them go ("«:«DTLS»" for "«DTLS»:");
    // the Persian reading's are put back.
    std::u32string word = withoutBidiMarks(latin.front().text);
    const auto begin = std::find_if_not(word.begin(), word.end(), isQuoteOrMarkBeside);
    const auto end = std::find_if_not(word.rbegin(), word.rend(), isQuoteOrMarkBeside).base();
    if (begin >= end)
        return;
    word = std::u32string(begin, end);
    latin.front().text = encodeUtf8(outsideGuillemets(persian.front().text, false) + U"«" + word + U"»" +
                                    outsideGuillemets(persian.back().text, true));
}

namespace {

// Whether a word of one or two Persian digits and a misread Latin word beside it (either first)
// stand as close as the letters of one word.
bool isDigitsBesideLatinWord(const RecognisedWord& a, PersianReading aReading, const RecognisedWord& b,
                             PersianReading bReading, double share) {
    const auto digits = [](const RecognisedWord& word, PersianReading reading) {
        return reading == PersianReading::PersianNumber && digitCount(word.text) <= 2;
    };
    const bool pair = (digits(a, aReading) && bReading == PersianReading::LatinLike) ||
                      (aReading == PersianReading::LatinLike && digits(b, bReading));
    const int height = std::max(a.bottom - a.top, b.bottom - b.top);
    const int gap = std::max(a.left, b.left) - std::min(a.right, b.right);
    return pair && share >= 0 && height > 0 && gap <= share * height;
}

} // namespace

std::vector<WordRun> findLatinRuns(const std::vector<RecognisedWord>& words, const LatinRunRule& rule) {
    std::vector<WordRun> runs;
    PersianReading before = PersianReading::Letters;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const PersianReading reading = classifyPersianReading(words[i].text, rule.gluedDigits);
        bool joins = false;
        if (!runs.empty() && runs.back().end == i) {
            // A Persian number stands alone: the Latin model is no judge of its neighbours; but
            // for digits as close to a misread Latin word as its letters.
            if (reading != PersianReading::PersianNumber && before != PersianReading::PersianNumber)
                joins = true;
            else if (reading == PersianReading::PersianNumber || runs.back().end - runs.back().begin == 1)
                joins =
                    isDigitsBesideLatinWord(words[i - 1], before, words[i], reading, rule.digitsBesideWord);
        }
        before = reading;
        if (reading == PersianReading::Letters)
            continue;
        if (joins)
            runs.back().end = i + 1;
        else
            runs.push_back({i, i + 1});
    }
    return runs;
}

std::optional<GluedParts> splitGluedWord(std::string_view text, const std::vector<LetterBox>& letters) {
    const auto persianLetter = [](const LetterBox& letter) {
        const std::u32string shape = withoutBidiMarks(letter.text);
        return !shape.empty() && std::all_of(shape.begin(), shape.end(), [](char32_t c) {
            return isArabicScriptLetter(c) || c == 0x200C || (c >= 0x064B && c <= 0x0655);
        });
    };
    if (letters.size() < 3)
        return std::nullopt;
    // The Persian letters at the front or at the back of the engine's order, the rest none.
    const bool front = persianLetter(letters.front());
    std::size_t persianCount = 0;
    if (front)
        while (persianCount < letters.size() && persianLetter(letters[persianCount]))
            ++persianCount;
    else
        while (persianCount < letters.size() && persianLetter(letters[letters.size() - 1 - persianCount]))
            ++persianCount;
    const std::size_t otherCount = letters.size() - persianCount;
    if (persianCount == 0 || otherCount < 2)
        return std::nullopt;
    const std::size_t otherBegin = front ? persianCount : 0;
    GluedParts parts;
    std::string other;
    bool digitOrLatin = false;
    parts.persianLeft = parts.otherLeft = std::numeric_limits<int>::max();
    parts.persianRight = parts.otherRight = std::numeric_limits<int>::min();
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const LetterBox& letter = letters[i];
        if (i >= otherBegin && i < otherBegin + otherCount) {
            for (char32_t c : decodeUtf8(letter.text)) {
                if (isArabicScriptLetter(c))
                    return std::nullopt;
                digitOrLatin =
                    digitOrLatin || isAsciiDigit(c) || isPersianOrArabicDigit(c) || isLatinLetter(c);
            }
            other += letter.text;
            parts.otherLeft = std::min(parts.otherLeft, letter.left);
            parts.otherRight = std::max(parts.otherRight, letter.right);
        } else {
            parts.persian += letter.text;
            parts.persianLeft = std::min(parts.persianLeft, letter.left);
            parts.persianRight = std::max(parts.persianRight, letter.right);
        }
    }
    if (!digitOrLatin || parts.otherLeft >= parts.otherRight)
        return std::nullopt;
    // The engine's letters in either order; the word's text says which part comes first.
    const std::string word(text);
    if (word == parts.persian + other)
        parts.persianFirst = true;
    else if (word == other + parts.persian)
        parts.persianFirst = false;
    else
        return std::nullopt;
    return parts;
}

bool takeGluedReading(const std::vector<RecognisedWord>& latin, const LatinRunRule& rule) {
    if (latin.empty() || rule.overGluedName > 100)
        return false;
    std::string latinText;
    for (const RecognisedWord& word : latin)
        latinText += word.text;
    return allNameShaped(latin, rule) && readsAsLetters(latinText) &&
           lengthWeightedConfidence(latin) >= rule.overGluedName;
}

Span otherPartSpan(const GluedParts& parts, int height, Span gap, int pageWidth) {
    int left = parts.otherLeft - height / 4;
    int right = parts.otherRight + height / 4;
    if (parts.persianLeft + parts.persianRight > parts.otherLeft + parts.otherRight)
        right = std::min(right, parts.persianLeft - 1);
    else
        left = std::max(left, parts.persianRight + 1);
    return {std::max({0, left, gap.left}), std::min({pageWidth, right, gap.right})};
}

bool gluedPartsApart(const GluedParts& parts, int lineHeight) {
    const int gap = std::max(parts.otherLeft - parts.persianRight, parts.persianLeft - parts.otherRight);
    return lineHeight > 0 && gap * 4 > lineHeight;
}

namespace {

// Marks of no direction of their own that the Latin model reads at a run's ends; guillemets
// only where asked for.
bool isNeutralMark(char32_t c, bool guillemets) {
    return std::u32string_view(U"(),.:;").find(c) != std::u32string_view::npos ||
           (guillemets && (c == U'«' || c == U'»'));
}

char32_t mirrored(char32_t c) {
    constexpr std::u32string_view pairs = U"()[]{}<>«»";
    const std::size_t at = pairs.find(c);
    return at == std::u32string_view::npos ? c : pairs[at ^ 1];
}

// Marks as shown left to right, in the order a right-to-left line reads them.
std::u32string readRightToLeft(std::u32string_view shown) {
    std::u32string marks(shown.rbegin(), shown.rend());
    std::transform(marks.begin(), marks.end(), marks.begin(), mirrored);
    return marks;
}

// A run's box and the nearest word on each side of it; a word whose box overlaps the run's lies
// on neither side.
struct Neighbours {
    int runLeft = 0, runRight = 0;
    const RecognisedWord* left = nullptr;
    const RecognisedWord* right = nullptr;
};

Neighbours neighboursOf(const std::vector<RecognisedWord>& words, const WordRun& run) {
    Neighbours beside{std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    for (std::size_t i = run.begin; i < run.end; ++i) {
        beside.runLeft = std::min(beside.runLeft, words[i].left);
        beside.runRight = std::max(beside.runRight, words[i].right);
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i >= run.begin && i < run.end)
            continue;
        if (words[i].right <= beside.runLeft) {
            if (!beside.left || words[i].right > beside.left->right)
                beside.left = &words[i];
        } else if (words[i].left >= beside.runRight) {
            if (!beside.right || words[i].left < beside.right->left)
                beside.right = &words[i];
        }
    }
    return beside;
}

bool isPersianLetters(const RecognisedWord& word) {
    const std::u32string text = decodeUtf8(word.text);
    return std::any_of(text.begin(), text.end(), isArabicScriptLetter) &&
           std::none_of(text.begin(), text.end(), [](char32_t c) {
               return isLatinLetter(c) || isAsciiDigit(c) || isPersianOrArabicDigit(c);
           });
}

} // namespace

void marksInLineOrder(std::vector<RecognisedWord>& latin, bool rightOpen, bool leftOpen, bool guillemets) {
    const auto mark = [guillemets](char32_t c) { return isNeutralMark(c, guillemets); };
    const auto text = [](const RecognisedWord& word) {
        std::u32string letters = withoutBidiMarks(word.text);
        std::erase(letters, U' ');
        return letters;
    };
    // The words at the ends by their boxes; a word of marks alone is no end.
    const auto hasLetters = [&mark, &text](const RecognisedWord& word) {
        const std::u32string letters = text(word);
        return !std::all_of(letters.begin(), letters.end(), mark);
    };
    auto leftmost = latin.end();
    auto rightmost = latin.end();
    for (auto word = latin.begin(); word != latin.end(); ++word) {
        if (!hasLetters(*word))
            continue;
        if (leftmost == latin.end() || word->left < leftmost->left)
            leftmost = word;
        if (rightmost == latin.end() || word->right > rightmost->right)
            rightmost = word;
    }
    if (leftmost == latin.end())
        return;
    const bool one = leftmost == rightmost;
    std::u32string first = text(*leftmost);
    std::u32string last = one ? first : text(*rightmost);
    // A quoted word whose guillemets stay: the marks beside them are as unsure as they are.
    const auto quoted = [](const std::u32string& word) {
        return word.front() == U'«' || word.front() == U'»' || word.back() == U'«' || word.back() == U'»';
    };
    if (!guillemets && (quoted(first) || quoted(last)))
        return;
    // A word between brackets shows as it reads: "(COMMAND)".
    const auto bracketed = [](const std::u32string& word) {
        return word.size() > 2 && word.front() != word.back() && mirrored(word.front()) == word.back();
    };
    rightOpen = rightOpen && !bracketed(last);
    leftOpen = leftOpen && !bracketed(first);
    std::u32string before, after;
    if (rightOpen) {
        const auto marks = std::find_if_not(last.rbegin(), last.rend(), mark).base();
        before =
            readRightToLeft(std::u32string_view(last).substr(static_cast<std::size_t>(marks - last.begin())));
        last.erase(marks, last.end());
    }
    if (one)
        first = last;
    if (leftOpen) {
        const auto marks = std::find_if_not(first.begin(), first.end(), mark);
        after = readRightToLeft(
            std::u32string_view(first).substr(0, static_cast<std::size_t>(marks - first.begin())));
        first.erase(first.begin(), marks);
    }
    if (before.empty() && after.empty())
        return;
    if (one) {
        leftmost->text = encodeUtf8(before + first + after);
        return;
    }
    leftmost->text = encodeUtf8(before + first);
    rightmost->text = encodeUtf8(last + after);
}

void keepPersianEndMarks(std::vector<RecognisedWord>& latin, const std::vector<RecognisedWord>& persian) {
    // Of several words, which of the Persian reading's marks are whose is not known ("Bus:
    // VALUE" read "ALUE ۷ :عظ").
    if (latin.size() != 1 || persian.size() != 1)
        return;
    const auto endMark = [](char32_t c) {
        return std::u32string_view(U".:،؛,;").find(c) != std::u32string_view::npos;
    };
    const std::u32string read = withoutBidiMarks(persian.back().text);
    const auto marks = std::find_if_not(read.rbegin(), read.rend(), endMark).base();
    if (marks == read.end() || marks == read.begin())
        return;
    std::u32string word = withoutBidiMarks(latin.front().text);
    std::erase(word, U' ');
    if (word.empty() || !(isLatinLetter(word.back()) || isAsciiDigit(word.back())))
        return;
    latin.front().text = encodeUtf8(word + std::u32string(marks, read.end()));
}

Borders persianBorders(const std::vector<RecognisedWord>& words, const WordRun& run) {
    const Neighbours beside = neighboursOf(words, run);
    // A run alone in its line is a Latin line of its own, whatever the Persian model made of it.
    if (!beside.right && !beside.left)
        return {false, false};
    return {!beside.right || isPersianLetters(*beside.right), !beside.left || isPersianLetters(*beside.left)};
}

Span gapAround(const std::vector<RecognisedWord>& words, const WordRun& run, int lineLeft, int lineRight) {
    const Neighbours beside = neighboursOf(words, run);
    const Span gap{beside.left ? std::max(lineLeft, beside.left->right + 1) : lineLeft,
                   beside.right ? std::min(lineRight, beside.right->left - 1) : lineRight};
    return {std::min(gap.left, beside.runLeft), std::max(gap.right, beside.runRight)};
}

} // namespace scanvo::ocr
