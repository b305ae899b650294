#pragma once

#include <memory>
#include <string>
#include <string_view>

class Hunspell;

namespace scanvo::ocr {

// Debian's Persian word list (myspell-fa, read with libhunspell), and the one correction the
// evaluation set shows it is good for: on small text the engine confuses letters that differ only
// in their dots ("نمایش" read "تمایش", "تغییر" read "تفییر"). A word the list does not know is
// replaced by the one spelling, a single letter changed for another of the same shape, that it
// does know; where none or several are known the engine's reading stays. The list misses real
// words too ("برای", every plural with "ها"), so a word it does not know is never changed by that
// alone.
class Lexicon {
public:
    // `affix` and `dictionary` are hunspell's two files (.aff, .dic).
    Lexicon(const std::string& affix, const std::string& dictionary);
    ~Lexicon();
    Lexicon(const Lexicon&) = delete;
    Lexicon& operator=(const Lexicon&) = delete;

    bool ready() const { return m_hunspell != nullptr; }

    // Whether the list knows the word, looked up as the list spells: without the hamza of "هٔ",
    // and part by part where U+200C joins parts it knows.
    bool knows(std::u32string_view word) const;

    // The word (UTF-8, punctuation around it allowed), corrected as above.
    std::string corrected(std::string_view word) const;

private:
    bool knowsPart(std::u32string_view part) const;
    std::unique_ptr<Hunspell> m_hunspell;
};

} // namespace scanvo::ocr
