#pragma once

#include <string>
#include <string_view>

namespace scanvo::ocr {

// The clean-up of recognised text, one switch per rule.
struct CleanupRules {
    // U+200E, U+200F, U+061C, U+202A–U+202E, U+2066–U+2069: the engine wraps runs in them, and
    // they only make the text hard to edit.
    bool removeBidiControls = true;
    // ي and ى to ی, ك to ک, ھ ہ ە to ه: the engine's Arabic-script models give the Arabic and
    // Urdu letters.
    bool persianLetters = true;
    // ٠–٩ to ۰–۹ on lines that read right to left.
    bool persianDigits = true;
    // ة, ۀ and ۂ to هٔ (ه with hamza above), the way Persian writes the ezafe after a final ه; a
    // dammatan on ه (how the engine reads that hamza) too.
    bool hehWithHamza = true;
    // "می" or "نمی" written apart from the verb joined to it with U+200C, and the plural "ها"
    // (and "های", "هایی", ...) written apart joined to its word. Off unless configured: the
    // engine keeps every U+200C the test pages show, so the rules only ever fired where the
    // picture itself has a space ("نمی باشد", "تبدیل ها"), and were wrong each time.
    bool zwnjAfterVerbPrefix = false;
    bool zwnjBeforePluralSuffix = false;
    // "," ";" "?" right after a Persian word of a right-to-left line as "،" "؛" "؟": the engine's
    // Persian model gives the Latin marks for the Persian ones, which look the same turned.
    bool persianPunctuation = true;
    // In the words a Persian-script model read in a right-to-left line, Persian numbers as they are
    // written (TextCleaner::withPersianNumbersInOrder). The reader applies it word by word.
    bool persianNumberOrder = true;
    // A "." after a Persian word inside a right-to-left line (TextCleaner::isCommaReadAsPeriod) as
    // "،". The reader applies it word by word, where it has the mark's box.
    bool persianCommaByHeight = true;
};

// Applies the rules that are on to recognised text, line by line ("\n" separated).
class TextCleaner {
public:
    explicit TextCleaner(const CleanupRules& rules)
        : m_rules(rules) {}

    std::string clean(std::string_view text) const;
    std::u32string cleanLine(std::u32string line) const;

    // Arabic-Indic digits as Persian ones.
    static std::u32string withPersianDigits(std::u32string text);
    // One word of Persian digits as written: a range of two numbers ("۱۵۰۰-۱۹۲۸" reads left to right
    // inside a right-to-left line) comes out of the engine with its numbers swapped ("۱۹۲۸-۱۵۰۰"), and
    // the decimal separator "٫" as a Latin comma ("۲,۱"; three digits after it may be thousands, and
    // stay).
    static std::u32string withPersianNumbersInOrder(std::u32string word);
    // Whether the "." that ends a Persian word is a "،" the Persian model misread: its box at least
    // `kCommaMinDotShare` of its line's height (`dotShare`). A dot is low; the comma, a turned
    // comma, stands higher (on the learning part periods 0.07-0.16 of the line, commas 0.16-0.26).
    // The caller knows the word has more of its line after it: a line's last mark is a period.
    static bool isCommaReadAsPeriod(std::u32string_view word, float dotShare);
    // Whether a word (punctuation after it allowed) ends in a heh with no mark on it.
    static bool endsInPlainHeh(std::u32string_view word);
    // Whether a word (punctuation after it allowed) ends in a heh with the hamza of the ezafe in
    // any form the engine's models give: ة, ۀ, ۂ, or ه (ھ ہ ە) with a hamza, a dammatan, a
    // damma or a sukun on it.
    static bool endsInHehWithHamza(std::u32string_view word);
    // The word with U+0654 after its final heh (endsInPlainHeh), its punctuation kept.
    static std::u32string withFinalHehHamza(std::u32string word);
    static constexpr float kCommaMinDotShare = 0.165f;

private:
    CleanupRules m_rules;
};

} // namespace scanvo::ocr
