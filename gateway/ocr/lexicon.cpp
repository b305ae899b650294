#include "ocr/lexicon.h"

#include "ocr/aspell_list.h"

#include "ocr/utf8.h"

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace scanvo::ocr {

namespace {

constexpr char32_t kZwnj = 0x200C;
constexpr char32_t kHamzaAbove = 0x0654;
constexpr char32_t kHeh = 0x0647;
constexpr char32_t kKeheh = 0x06A9;
constexpr char32_t kFeh = 0x0641;
constexpr char32_t kYeh = 0x06CC;
constexpr char32_t kNoon = 0x0646;
// Enough to tell one known spelling from several, and to choose among a few.
constexpr std::size_t kMostSpellings = 8;

// Letters of one shape that only their dots tell apart.
constexpr std::array<std::u32string_view, 9> kSameShape = {
    U"\u0628\u067E\u062A\u062B\u0646\u06CC", // ب پ ت ث ن ی (ی inside a word)
    U"\u062C\u0686\u062D\u062E",             // ج چ ح خ
    U"\u062F\u0630",                         // د ذ
    U"\u0631\u0632\u0698",                   // ر ز ژ
    U"\u0633\u0634",                         // س ش
    U"\u0635\u0636",                         // ص ض
    U"\u0637\u0638",                         // ط ظ
    U"\u0639\u063A",                         // ع غ
    U"\u0641\u0642",                         // ف ق
};

// Letters of other shapes that the engine confuses on small text: teeth and a loop, the second
// bar of gaf, the loops of ain and meem inside a word, feh or qaf and ghain. Tried only where no
// same-shape spelling is known.
constexpr std::array<std::u32string_view, 6> kLookAlike = {
    U"\u0633\u0635", // س ص
    U"\u0634\u0636", // ش ض
    U"\u06A9\u06AF", // ک گ
    U"\u0639\u0645", // ع م
    U"\u0641\u063A", // ف غ
    U"\u0642\u063A", // ق غ
};

std::u32string lookAlikesOf(char32_t c) {
    std::u32string letters;
    for (std::u32string_view group : kLookAlike) {
        if (group.find(c) != std::u32string_view::npos)
            letters += group;
    }
    return letters;
}

std::u32string_view shapeOf(char32_t c) {
    for (std::u32string_view group : kSameShape) {
        if (group.find(c) != std::u32string_view::npos)
            return group;
    }
    return {};
}

// The Arabic and Urdu forms the engine's Arabic-script models give, as Persian spells them: the
// list knows only the Persian ones. One letter for one, so the engine's readings stay in line.
char32_t persianForm(char32_t c) {
    switch (c) {
    case 0x064A: // Arabic yeh
    case 0x0649: // alef maksura
        return 0x06CC;
    case 0x0643: // Arabic kaf
        return 0x06A9;
    case 0x06BE: // heh doachashmee
    case 0x06C1: // heh goal
    case 0x06D5: // ae
        return 0x0647;
    default:
        return c;
    }
}

bool isWordLetter(char32_t c) {
    return isArabicScriptLetter(c) || c == kZwnj;
}

// Where the word inside its punctuation begins and ends: «نمایش»: keeps its marks.
std::pair<std::size_t, std::size_t> wordBounds(const std::u32string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && !isWordLetter(text[begin]))
        ++begin;
    while (end > begin && !isWordLetter(text[end - 1]))
        --end;
    return {begin, end};
}

// The one spelling of `spellings` (each `word` with one letter changed) whose changed letter another
// model read or weighed at that place, if just one; null otherwise.
const std::u32string* chosenByOthers(const std::u32string& word, const std::vector<std::u32string>& spellings,
                                     const std::vector<Lexicon::OtherReading>& others) {
    std::vector<const std::u32string*> agreed;
    for (const Lexicon::OtherReading& other : others) {
        std::u32string text = decodeUtf8(other.text);
        std::vector<std::vector<std::u32string>> choices = other.choices;
        if (choices.size() != text.size())
            choices.assign(text.size(), {});
        // The word inside its punctuation, as for the engine's own reading.
        const auto bounds = wordBounds(text);
        const std::size_t begin = bounds.first;
        const std::size_t end = bounds.second;
        if (end - begin != word.size())
            continue;
        for (const std::u32string& spelling : spellings) {
            std::size_t i = 0;
            while (i < word.size() && spelling[i] == word[i])
                ++i;
            bool read = persianForm(text[begin + i]) == spelling[i];
            for (const std::u32string& choice : choices[begin + i])
                read = read || (choice.size() == 1 && persianForm(choice.front()) == spelling[i]);
            if (read && std::find(agreed.begin(), agreed.end(), &spelling) == agreed.end())
                agreed.push_back(&spelling);
        }
    }
    return agreed.size() == 1 ? agreed.front() : nullptr;
}

// The word with the one-letter forms of "هٔ" the Arabic-script models give (ة ۀ ۂ, which the
// clean-up writes as "هٔ") as ه, as the list spells it.
std::u32string withPlainHeh(std::u32string word) {
    for (char32_t& c : word) {
        if (c == 0x0629 || c == 0x06C0 || c == 0x06C2)
            c = kHeh;
    }
    return word;
}

// The word inside its punctuation, as the list spells it.
std::u32string bareWord(std::u32string text) {
    std::transform(text.begin(), text.end(), text.begin(), persianForm);
    const auto bounds = wordBounds(text);
    return text.substr(bounds.first, bounds.second - bounds.first);
}

// Whether another model read the word just as the engine did.
bool readAlike(const std::u32string& word, const std::vector<Lexicon::OtherReading>& others) {
    return std::any_of(others.begin(), others.end(), [&](const Lexicon::OtherReading& other) {
        return bareWord(decodeUtf8(other.text)) == word;
    });
}

} // namespace

std::u32string Lexicon::knownOtherReading(const std::u32string& word,
                                          const std::vector<OtherReading>& others) const {
    constexpr std::size_t kMostChanged = 2;
    std::u32string agreed;
    for (const OtherReading& other : others) {
        const std::u32string reading = bareWord(decodeUtf8(other.text));
        if (reading.size() != word.size() || !std::all_of(reading.begin(), reading.end(), isWordLetter) ||
            !knows(reading))
            continue;
        std::size_t changed = 0;
        for (std::size_t i = 0; i < word.size(); ++i)
            changed += reading[i] != word[i] ? 1 : 0;
        if (changed > kMostChanged)
            continue;
        if (!agreed.empty() && agreed != reading)
            return {};
        agreed = reading;
    }
    return agreed;
}

Lexicon::Lexicon(const std::string& affix, const std::string& dictionary, bool markedHeh, bool lookAlike,
                 bool wholeOverParts, bool affixed, const std::string& aspellLanguage)
    : m_markedHeh(markedHeh)
    , m_lookAlike(lookAlike)
    , m_wholeOverParts(wholeOverParts)
    , m_affixed(affixed) {
    std::error_code error;
    if (std::filesystem::is_regular_file(affix, error) && std::filesystem::is_regular_file(dictionary, error))
        m_hunspell = std::make_unique<Hunspell>(affix.c_str(), dictionary.c_str());
    if (!aspellLanguage.empty())
        m_aspell = std::make_unique<AspellList>(aspellLanguage);
}

bool Lexicon::ready() const {
    return m_hunspell != nullptr && (!m_aspell || m_aspell->ready());
}

bool Lexicon::listed(std::u32string_view word) const {
    const std::string spelled = encodeUtf8(word);
    return m_hunspell->spell(spelled) || (m_aspell && m_aspell->knows(spelled));
}

Lexicon::~Lexicon() = default;

bool Lexicon::knowsPart(std::u32string_view part) const {
    std::u32string spelled;
    for (char32_t c : part) {
        if (c != kHamzaAbove)
            spelled += c;
    }
    if (spelled.empty())
        return false;
    if (listed(spelled))
        return true;
    if (!m_affixed)
        return false;
    // Set on the learning part: a verb stem of three letters read it no better (2.14 against 2.13 %).
    constexpr std::size_t kShortestYehStem = 3;
    constexpr std::size_t kShortestVerbStem = 4;
    if (spelled.size() > kShortestYehStem && spelled.back() == kYeh &&
        listed(std::u32string_view(spelled).substr(0, spelled.size() - 1)))
        return true;
    return spelled.size() > kShortestVerbStem && spelled.front() == kNoon &&
           listed(std::u32string_view(spelled).substr(1));
}

bool Lexicon::knows(std::u32string_view word) const {
    if (!m_hunspell)
        return true;
    if (knowsPart(word))
        return true;
    if (word.find(kZwnj) == std::u32string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= word.size()) {
        std::size_t end = word.find(kZwnj, start);
        if (end == std::u32string_view::npos)
            end = word.size();
        const std::u32string_view part = word.substr(start, end - start);
        // Suffixes the list does not hold on their own ("ها", "های", "ای").
        const bool suffix = part.size() <= 3 && start > 0;
        if (!suffix && !knowsPart(part))
            return false;
        start = end + 1;
    }
    return true;
}

std::vector<std::u32string>
Lexicon::knownSpellings(const std::u32string& word,
                        const std::function<std::u32string(std::size_t)>& lettersAt, bool whole) const {
    std::vector<std::u32string> known;
    for (std::size_t i = 0; i < word.size() && known.size() < kMostSpellings; ++i) {
        for (char32_t other : lettersAt(i)) {
            if (other == word[i])
                continue;
            std::u32string candidate = word;
            candidate[i] = other;
            if (std::find(known.begin(), known.end(), candidate) == known.end() &&
                (whole ? knowsPart(candidate) : knows(candidate))) {
                known.push_back(std::move(candidate));
                if (known.size() == kMostSpellings)
                    break;
            }
        }
    }
    return known;
}

std::string Lexicon::corrected(std::string_view utf8, const std::vector<std::vector<std::u32string>>& choices,
                               const OtherReadings& others) const {
    if (!m_hunspell)
        return std::string(utf8);
    std::u32string text = decodeUtf8(utf8);
    std::transform(text.begin(), text.end(), text.begin(), persianForm);
    const auto bounds = wordBounds(text);
    const std::size_t begin = bounds.first;
    const std::size_t end = bounds.second;
    const std::u32string word = text.substr(begin, end - begin);
    if (word.size() < 3 || !std::all_of(word.begin(), word.end(), isWordLetter))
        return std::string(utf8);
    const auto sameShapeAt = [&](std::size_t i) { return std::u32string(shapeOf(word[i])); };
    if (knows(word) || knows(withPlainHeh(word))) {
        // Known only part by part ("تمی‌توان": "تمی" and "توان"), where the list knows one
        // same-shape spelling whole ("نمی‌توان"): the engine misread a dot.
        const bool byPartsOnly =
            word.find(kZwnj) != std::u32string::npos && !knowsPart(word) && !knowsPart(withPlainHeh(word));
        if (!m_wholeOverParts || !byPartsOnly)
            return std::string(utf8);
        const std::vector<std::u32string> whole = knownSpellings(word, sameShapeAt, true);
        return whole.size() == 1 ? encodeUtf8(text.substr(0, begin) + whole.front() + text.substr(end))
                                 : std::string(utf8);
    }
    const std::vector<std::u32string> sameShape = knownSpellings(word, sameShapeAt);
    std::vector<std::u32string> weighed;
    if (sameShape.size() > 1 && choices.size() == text.size()) {
        weighed = knownSpellings(word, [&](std::size_t i) {
            std::u32string letters;
            for (const std::u32string& other : choices[begin + i]) {
                if (other.size() == 1 && isArabicScriptLetter(other.front()))
                    letters += persianForm(other.front());
            }
            return letters;
        });
    }
    // Where several same-shape spellings are known, the engine's own weighing of the letters
    // decides, if it weighed just one of them. Its other readings alone never change a word: on
    // the learning part they turned words the list does not know but are right (plurals, names)
    // into words it knows.
    const std::u32string* chosen = nullptr;
    std::optional<std::vector<OtherReading>> otherReadings;
    const auto readByOthers = [&]() -> const std::vector<OtherReading>& {
        if (!otherReadings)
            otherReadings = others ? others() : std::vector<OtherReading>{};
        return *otherReadings;
    };
    if (sameShape.size() == 1) {
        chosen = &sameShape.front();
    } else if (sameShape.size() > 1) {
        std::vector<const std::u32string*> weighedToo;
        for (const std::u32string& spelling : sameShape) {
            if (std::find(weighed.begin(), weighed.end(), spelling) != weighed.end())
                weighedToo.push_back(&spelling);
        }
        if (weighedToo.size() == 1)
            chosen = weighedToo.front();
        else if (others && !readAlike(word, readByOthers()))
            chosen = chosenByOthers(word, sameShape, readByOthers());
    }
    if (!chosen && sameShape.empty() && m_markedHeh) {
        // A final heh with the hamza of the ezafe above it, read as one letter whose shape holds
        // both: kaf (the hamza as its bar) or feh (as its dot). Where the list knows the word with
        // a heh and not as read, the heh and its hamza are put back.
        const char32_t last = word.back();
        std::u32string withHeh = word.substr(0, word.size() - 1) + kHeh;
        if (last == kFeh && knows(withHeh))
            return encodeUtf8(text.substr(0, begin) + withHeh + kHamzaAbove + text.substr(end));
    }
    // Still undecided: another model's reading of the word that the list knows, a letter or two
    // from the engine's, is taken; the models misread small letters differently ("تفییر" read by
    // the other as "تغییر"). Where another model reads the word as the engine did, it stays: the
    // list lacks real words ("برای").
    std::u32string fromOthers;
    if (!chosen && others && !readAlike(word, readByOthers())) {
        fromOthers = knownOtherReading(word, readByOthers());
        if (!fromOthers.empty())
            chosen = &fromOthers;
    }
    // Last, one letter changed for a look-alike of another shape ("نعایش" → "نمایش", "شگست" →
    // "شکست"), where just one such spelling is known and no other model read the word as the
    // engine did: the list lacks real words ("مصری", which would become "مسری").
    std::vector<std::u32string> lookAlike;
    if (!chosen && m_lookAlike) {
        lookAlike = knownSpellings(word, [&](std::size_t i) { return lookAlikesOf(word[i]); });
        if (lookAlike.size() == 1 && !(others && readAlike(word, readByOthers())))
            chosen = &lookAlike.front();
    }
    if (!chosen)
        return std::string(utf8);
    return encodeUtf8(text.substr(0, begin) + *chosen + text.substr(end));
}

} // namespace scanvo::ocr
