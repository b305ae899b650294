#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

namespace scanvo::ocr {

class AspellList;

// Debian's Persian word list (myspell-fa, read with libhunspell; aspell-fa beside it where asked
// for, read with libaspell), and the one correction the evaluation set shows it is good for: on
// small text the engine confuses letters that differ only in their dots ("نمایش" read "تمایش",
// "تغییر" read "تفییر"). A word the list does not know is replaced by the one spelling, a single
// letter changed for another of the same shape, that it does know; where several are known, the
// one the engine itself weighed at that letter, if just one; otherwise the engine's reading
// stays. The list misses real words too (every plural with "ها"), so a word it does not know is
// never changed by that alone.
class Lexicon {
public:
    // Another model's reading of the same word (UTF-8) and its other readings of each letter.
    struct OtherReading {
        std::string text;
        std::vector<std::vector<std::u32string>> choices;
    };
    // Asked for only where a word is left undecided between several same-shape spellings.
    using OtherReadings = std::function<std::vector<OtherReading>()>;

    // `affix` and `dictionary` are hunspell's two files (.aff, .dic). `markedHeh`: a word
    // ending in ک or ف that the list knows only with ه there ends in "هٔ" (corrected()).
    // `lookAlike`: where no same-shape spelling is known and no other model decides, one letter
    // changed for a look-alike of another shape (س ص, ش ض, ک گ, ع م, ف غ, ق غ) that gives the one
    // spelling the list knows. `wholeOverParts`: a word the list knows only part by part across
    // U+200C ("تمی‌توان") becomes the one same-shape spelling it knows whole ("نمی‌توان").
    // `affixed`: a word the list lacks is known where it holds the word's stem before a final ی or
    // after the ن of a negative verb (knows()). `aspellLanguage`: a second list, aspell's of that
    // language ("fa": Debian's aspell-fa), whose words are known too; empty: none.
    Lexicon(const std::string& affix, const std::string& dictionary, bool markedHeh = true,
            bool lookAlike = true, bool wholeOverParts = true, bool affixed = true,
            const std::string& aspellLanguage = {});
    ~Lexicon();
    Lexicon(const Lexicon&) = delete;
    Lexicon& operator=(const Lexicon&) = delete;

    bool ready() const;

    // Whether the list knows the word, looked up as the list spells: without the hamza of "هٔ",
    // and part by part where U+200C joins parts it knows. Where `affixed`, a part is known by its
    // stem too: the list holds neither the ی after a noun or the ezafe after a vowel ("پشتیبانی",
    // "خطای"; a stem of three letters or more) nor the ن of a negative verb ("نساخته", "ندارد";
    // four letters or more).
    bool knows(std::u32string_view word) const;

    // The word (UTF-8, punctuation around it allowed), corrected as above. `choices`, where
    // given, holds for each letter of `word` the engine's other readings of it (none for a
    // letter: an empty list): where the list knows several same-shape spellings and just one
    // of them takes its changed letter from those readings, the word becomes that one.
    // `others`, where given, is asked for other models' readings of the word where the engine's
    // own readings leave several spellings open: a spelling whose changed letter is the one
    // another model read there (or weighed), if just one, is taken.
    std::string corrected(std::string_view word, const std::vector<std::vector<std::u32string>>& choices = {},
                          const OtherReadings& others = {}) const;

private:
    bool knowsPart(std::u32string_view part) const;
    // Whether either list holds the word as spelled.
    bool listed(std::u32string_view word) const;
    // The one reading of `others` the list knows that changes at most two letters of `word`;
    // empty where none or several.
    std::u32string knownOtherReading(const std::u32string& word,
                                     const std::vector<OtherReading>& others) const;
    // The spellings the list knows with one letter of `word` changed for one of lettersAt(i);
    // `whole`: known as one word, not part by part.
    std::vector<std::u32string> knownSpellings(const std::u32string& word,
                                               const std::function<std::u32string(std::size_t)>& lettersAt,
                                               bool whole = false) const;
    std::unique_ptr<Hunspell> m_hunspell;
    std::unique_ptr<AspellList> m_aspell;
    bool m_markedHeh = true;
    bool m_lookAlike = true;
    bool m_wholeOverParts = true;
    bool m_affixed = true;
};

} // namespace scanvo::ocr
