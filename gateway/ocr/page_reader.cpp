#include "ocr/page_reader.h"

#include "ocr/lexicon.h"
#include "ocr/line_alignment.h"
#include "ocr/line_assembler.h"
#include "ocr/line_vote.h"
#include "ocr/missed_lines.h"
#include "ocr/model_engine.h"
#include "ocr/utf8.h"

#include <omp.h>

#include <algorithm>
#include <optional>
#include <string_view>

namespace scanvo::ocr {

namespace {

// Every worker is one thread with one set of engines; OpenMP's team inside an engine would only
// compete with the other workers for the same cores. The setting is per thread, so it is made
// on the thread that reads.
void keepEngineSingleThreaded() {
    omp_set_dynamic(0);
    omp_set_num_threads(1);
    // The engine asks for its own team size in places (num_threads clauses), which the thread
    // count above does not cap; no active parallel level does.
    omp_set_max_active_levels(0);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// The engine ends paragraphs with an empty line and leaves blanks at line ends; the answer is
// the text lines alone.
std::string_view trimmed(std::string_view line) {
    while (!line.empty() && isBlank(line.back()))
        line.remove_suffix(1);
    while (!line.empty() && isBlank(line.front()))
        line.remove_prefix(1);
    return line;
}

// A line's box with the room it is read again in: half its height at each end, a quarter above
// and below, within the page.
LineBox roomAround(const LineBox& line, Pix* page) {
    const int height = std::max(1, line.bottom - line.top);
    return {std::max(0, line.left - height / 2), std::max(0, line.top - height / 4),
            std::min(static_cast<int>(pixGetWidth(page)), line.right + height / 2),
            std::min(static_cast<int>(pixGetHeight(page)), line.bottom + height / 4)};
}

// The engine's plain text as lines, with no confidence of their own.
std::vector<PageLine> splitLines(std::string_view raw) {
    std::vector<PageLine> lines;
    std::size_t start = 0;
    while (start <= raw.size()) {
        std::size_t end = raw.find('\n', start);
        if (end == std::string_view::npos)
            end = raw.size();
        lines.push_back({std::string(raw.substr(start, end - start)), -1.0f});
        start = end + 1;
    }
    return lines;
}

std::string wordsAsGiven(const std::vector<RecognisedWord>& words) {
    std::string line;
    for (const RecognisedWord& word : words) {
        if (!line.empty())
            line += ' ';
        line += word.text;
    }
    return line;
}

// Digits of one kind only, with the separators numbers use: the Latin model reads such a word as
// letters with more confidence than the Persian model reads its digits, and is wrong.
bool isPlainNumber(const std::string& word) {
    const std::u32string text = decodeUtf8(word);
    int kind = -1; // 0 ASCII, 1 Arabic-Indic, 2 Persian digits
    bool anyDigit = false;
    for (char32_t c : text) {
        int k = -1;
        if (c >= U'0' && c <= U'9')
            k = 0;
        else if (c >= 0x0660 && c <= 0x0669)
            k = 1;
        else if (c >= 0x06F0 && c <= 0x06F9)
            k = 2;
        else if (c == U'.' || c == U',' || c == U'/' || c == U':' || c == U'-' || c == 0x066B || c == 0x066C)
            continue;
        else
            return false;
        if (kind >= 0 && k != kind)
            return false;
        kind = k;
        anyDigit = true;
    }
    return anyDigit;
}

// Whether a first reading looks like Latin text misread by a Persian model, or read right: a
// Persian model reads Latin letters as a mix of Latin letters, ASCII digits and Persian letters.
bool looksLatin(const std::string& utf8) {
    std::size_t latin = 0;
    std::size_t other = 0;
    for (char32_t c : decodeUtf8(utf8)) {
        if (isLatinLetter(c) || isAsciiDigit(c))
            ++latin;
        else if (isArabicScriptLetter(c) || isPersianOrArabicDigit(c))
            ++other;
    }
    return latin > 0 && latin * 3 >= other;
}

// A word of a line that a Persian-script model read with a Latin letter, an ASCII digit or a
// bar in it: what those models make of a Latin word ("Windows" came out as "۷|۸0۷").
bool mayBeLatinWord(const std::string& utf8) {
    for (char32_t c : decodeUtf8(utf8)) {
        if (isLatinLetter(c) || isAsciiDigit(c) || c == U'|')
            return true;
    }
    return false;
}

} // namespace

struct PageReader::Impl {
    explicit Impl(const ReaderOptions& o)
        : options(o)
        , preparer(o.preparation)
        , cleaner(o.cleanup)
        , wordsCleaner(withoutLineDigits(o.cleanup)) {}

    // Where the reader has the words, it puts the digits in Persian word by word itself.
    static CleanupRules withoutLineDigits(CleanupRules rules) {
        rules.persianDigits = false;
        return rules;
    }

    ReaderOptions options;
    PagePreparer preparer;
    TextCleaner cleaner;
    TextCleaner wordsCleaner;
    std::unique_ptr<ModelEngine> primary;
    std::vector<std::unique_ptr<ModelEngine>> second;
    std::unique_ptr<Lexicon> lexicon;
    bool ready = false;
    std::string loadError;

    bool load() {
        primary = std::make_unique<ModelEngine>(options.primaryModel, options.tessdataDir);
        if (!primary->ready())
            return failedToLoad(options.primaryModel);
        if (options.lexicon && options.engineChoices)
            primary->keepChoices(options.engineChoiceIterations);
        if (options.lexicon) {
            lexicon = std::make_unique<Lexicon>(
                options.lexiconAffix, options.lexiconDictionary, options.markedHeh, options.lookAlikeLetters,
                options.wholeSpellingOverParts, options.affixedWords, options.lexiconAspellLanguage);
            if (!lexicon->ready()) {
                loadError = "the word list " + options.lexiconDictionary +
                            (options.lexiconAspellLanguage.empty()
                                 ? std::string()
                                 : " or aspell's \"" + options.lexiconAspellLanguage + "\" list") +
                            " could not be loaded";
                return false;
            }
        }
        if (!options.secondReading && !options.latinRuns)
            return true;
        for (const std::string& model : options.secondReadingModels) {
            if (model == options.primaryModel)
                continue;
            second.push_back(std::make_unique<ModelEngine>(model, options.tessdataDir));
            if (!second.back()->ready())
                return failedToLoad(model);
            if (options.lexicon && options.engineChoices)
                second.back()->keepChoices(options.engineChoiceIterations);
        }
        return true;
    }

    bool failedToLoad(const std::string& model) {
        loadError = "the recognition model \"" + model + "\" could not be loaded" +
                    (options.tessdataDir.empty() ? std::string() : " from " + options.tessdataDir);
        return false;
    }

    // The second models for a reading: English for one that looks Latin, the others (in the
    // order configured) for the rest. Trying all of them on every unsure line costs twice the
    // time and, on the test pages, changed no reading.
    std::vector<ModelEngine*> enginesFor(bool latin) {
        std::vector<ModelEngine*> order;
        for (auto& engine : second) {
            if ((engine->model() == "eng") == latin)
                order.push_back(engine.get());
        }
        return order;
    }

    // The line read again inside its box with some room around it, by one second model after
    // the other until one is sure; the most confident reading wins. A line of more Persian
    // letters than Latin ones is read again in Persian (persianLinesStayPersian).
    RecognisedLine reread(const RecognisedLine& first, Pix* page) {
        RecognisedLine best = first;
        const LineBox area = roomAround({first.left, first.top, first.right, first.bottom}, page);
        const std::string given = wordsAsGiven(first.words);
        const bool persianLetters =
            options.persianLinesStayPersian && directionOf(decodeUtf8(given)) == TextDirection::RightToLeft;
        for (ModelEngine* engine : enginesFor(looksLatin(given) && !persianLetters)) {
            RecognisedLine candidate =
                engine->readLine(area.left, area.top, area.right - area.left, area.bottom - area.top);
            if (!candidate.words.empty() && candidate.confidence > best.confidence)
                best = std::move(candidate);
            if (best.confidence >= options.sureConfidence)
                break;
        }
        return best;
    }

    // A word the line's reading is unsure of and that may be Latin, read alone with English: a
    // Latin word in a Persian line is read by the Persian models as letters and digits, with low
    // confidence.
    RecognisedWord rereadWord(const RecognisedWord& first, Pix* page) {
        RecognisedWord best = first;
        const int pageWidth = static_cast<int>(pixGetWidth(page));
        const int pageHeight = static_cast<int>(pixGetHeight(page));
        const int height = std::max(1, first.bottom - first.top);
        const int left = std::max(0, first.left - height / 3);
        const int top = std::max(0, first.top - height / 4);
        const int right = std::min(pageWidth, first.right + height / 3);
        const int bottom = std::min(pageHeight, first.bottom + height / 4);
        if (right <= left || bottom <= top)
            return best;
        for (ModelEngine* engine : enginesFor(true)) {
            RecognisedWord candidate = engine->readWord(left, top, right - left, bottom - top);
            if (!candidate.text.empty() && candidate.confidence > best.confidence) {
                candidate.left = first.left;
                candidate.top = first.top;
                candidate.right = first.right;
                candidate.bottom = first.bottom;
                best = std::move(candidate);
            }
            if (best.confidence >= options.sureWordConfidence)
                break;
        }
        return best;
    }

    // The Latin model's reading of a run of words inside its box, padded; `unquoted`: the box
    // reaches only as far as the letters beside the run's guillemets, with a pixel of padding.
    // `gap`: how far across the page the box may reach (gapAround), where withinGaps is on.
    // `raw`: the box read as a line as it stands.
    std::optional<RecognisedLine> readRun(const std::vector<RecognisedWord>& persian, Span gap, Pix* page,
                                          ModelEngine& latin, bool unquoted, bool raw = false) {
        const int pageWidth = static_cast<int>(pixGetWidth(page));
        const int pageHeight = static_cast<int>(pixGetHeight(page));
        int left = pageWidth, top = pageHeight, right = 0, bottom = 0;
        for (const RecognisedWord& word : persian) {
            top = std::min(top, word.top);
            bottom = std::max(bottom, word.bottom);
        }
        const int height = std::max(1, bottom - top);
        for (const RecognisedWord& word : persian) {
            const bool quoted = unquoted && word.unquotedLeft < word.unquotedRight;
            left = std::min(left, quoted ? word.unquotedLeft - 1 : word.left - height / 4);
            right = std::max(right, quoted ? word.unquotedRight + 1 : word.right + height / 4);
        }
        if (options.latinRule.withinGaps) {
            left = std::max(left, gap.left);
            right = std::min(right, gap.right);
        }
        left = std::max(0, left);
        top = std::max(0, top - height / 4);
        right = std::min(pageWidth, right);
        bottom = std::min(pageHeight, bottom + height / 4);
        if (right <= left || bottom <= top)
            return std::nullopt;
        giveSecondThePage(page);
        return latin.readLine(left, top, right - left, bottom - top, raw);
    }

    void markLeftToRightLayout(std::vector<RecognisedLine>& lines) const {
        std::vector<LineSpan> spans;
        for (const RecognisedLine& line : lines)
            spans.push_back({line.left, line.right, line.bottom - line.top});
        const std::vector<bool> leftToRight = laidOutLeftToRight(spans);
        for (std::size_t i = 0; i < lines.size(); ++i)
            lines[i].leftToRightLayout = leftToRight[i];
    }

    // The direction the line's words are put in: left to right where it is laid out so and its
    // leftmost word is Latin, as a line that starts with a Latin word is.
    static TextDirection readingDirection(const RecognisedLine& line) {
        if (line.leftToRightLayout && !line.words.empty()) {
            const auto leftmost =
                std::min_element(line.words.begin(), line.words.end(),
                                 [](const auto& a, const auto& b) { return a.left < b.left; });
            if (directionOf(decodeUtf8(leftmost->text)) == TextDirection::LeftToRight)
                return TextDirection::LeftToRight;
        }
        return line.rightToLeft ? TextDirection::RightToLeft : TextDirection::Neutral;
    }

    // Each Latin run of a right-to-left line read again by the Latin model, as one line inside
    // the run's box; its words replace the run's where its reading is preferred. Where the Latin
    // model reads letters but is not sure enough, the words stay and are marked: their digits
    // are no Persian number.
    void readLatinRuns(RecognisedLine& line, Pix* page, ModelEngine& latin) {
        if (line.model == latin.model() ||
            (!line.rightToLeft &&
             directionOf(decodeUtf8(wordsAsGiven(line.words))) != TextDirection::RightToLeft))
            return;
        const std::vector<WordRun> runs = findLatinRuns(line.words, options.latinRule);
        // From the last run back, so that the indices of the earlier ones stay right.
        for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
            const auto first = line.words.begin() + static_cast<std::ptrdiff_t>(run->begin);
            const auto last = line.words.begin() + static_cast<std::ptrdiff_t>(run->end);
            const std::vector<RecognisedWord> persian(first, last);
            const bool quoted = holdsGuillemets(persian);
            const Span gap = gapAround(line.words, *run, line.left, line.right);
            const std::optional<RecognisedLine> whole = readRun(persian, gap, page, latin, false);
            if (!whole)
                continue;
            RecognisedLine reading = *whole;
            // Where the engine finds no line in the box, it may still read the box taken as one.
            if (options.latinRule.rawLineRetry && !readsAsLetters(wordsAsGiven(reading.words))) {
                const std::optional<RecognisedLine> raw = readRun(persian, gap, page, latin, false, true);
                if (raw && readsAsLetters(wordsAsGiven(raw->words)))
                    reading = *raw;
            }
            // The Latin model reads a guillemet as "a" and is unsure of the whole word beside it;
            // the engine's boxes of single letters are rough, so the run without its guillemets
            // is read as well and the surer reading of letters kept.
            if (quoted) {
                const std::optional<RecognisedLine> unquoted = readRun(persian, gap, page, latin, true);
                if (unquoted && unquoted->confidence > reading.confidence &&
                    readsAsLetters(wordsAsGiven(unquoted->words)))
                    reading = *unquoted;
            }
            if (options.latinRule.capitalIBeforeCapitals) {
                for (RecognisedWord& word : reading.words)
                    word.text = capitalIBeforeCapitals(word.text);
            }
            const int lineHeight = line.bottom - line.top;
            bool preferred = preferLatinReading(persian, reading.words, options.latinRule, lineHeight);
            // The engine's box of a misread word may reach over its Persian neighbours, which the
            // Latin model reads as unsure words beside the sure one.
            if (!preferred) {
                std::vector<RecognisedWord> sure = sureLatinWords(persian, reading.words, options.latinRule);
                if (!sure.empty() && preferLatinReading(persian, sure, options.latinRule, lineHeight)) {
                    reading.words = std::move(sure);
                    preferred = true;
                }
            }
            if (preferred) {
                if (options.latinRule.edgeMarksInLineOrder && !line.leftToRightLayout) {
                    const Borders borders = persianBorders(line.words, *run);
                    marksInLineOrder(reading.words, borders.right, borders.left,
                                     quoted && reading.words.size() > 1);
                }
                if (options.latinRule.endMarksFromPersian && !quoted)
                    keepPersianEndMarks(reading.words, persian);
                takeAsLatin(reading.words);
                if (quoted)
                    restoreGuillemets(reading.words, persian);
                line.words.erase(first, last);
                line.words.insert(line.words.begin() + static_cast<std::ptrdiff_t>(run->begin),
                                  reading.words.begin(), reading.words.end());
            } else if (persian.size() == 1 && persian.front().glued &&
                       readGluedWord(line, run->begin, gap, page, latin)) {
                // Its Latin part read alone replaced the word.
            } else if (!isPersianNumberRun(persian) && readsAsLetters(wordsAsGiven(reading.words))) {
                for (auto word = first; word != last; ++word)
                    word->latinLetters = true;
            }
        }
    }

    // Words of the Latin model's reading, as they replace the Persian model's: letters, and a call
    // written as one (eng reads the line as it shows: a right-to-left line puts a call's "()" to
    // its left).
    void takeAsLatin(std::vector<RecognisedWord>& words) const {
        for (RecognisedWord& word : words) {
            word.latinLetters = true;
            if (options.latinRule.callsAsWritten)
                word.text = callAsWritten(word.text);
            if (options.latinRule.capitalIAmongCapitals)
                word.text = capitalIAmongCapitals(word.text);
        }
    }

    // A Latin word glued to a Persian one (splitGluedWord), its other part read alone by the Latin
    // model inside the box of that part's letters; where the reading is taken (takeGluedReading),
    // it and the Persian part as read replace the word, apart or joined as they stand on the page.
    bool readGluedWord(RecognisedLine& line, std::size_t index, Span gap, Pix* page, ModelEngine& latin) {
        const RecognisedWord glued = line.words[index];
        const GluedParts& parts = *glued.glued;
        const int pageWidth = static_cast<int>(pixGetWidth(page));
        const int pageHeight = static_cast<int>(pixGetHeight(page));
        const int height = std::max(1, glued.bottom - glued.top);
        const Span span = otherPartSpan(parts, height, gap, pageWidth);
        const int left = span.left;
        const int right = span.right;
        const int top = std::max(0, glued.top - height / 4);
        const int bottom = std::min(pageHeight, glued.bottom + height / 4);
        if (right <= left || bottom <= top)
            return false;
        giveSecondThePage(page);
        RecognisedLine reading = latin.readLine(left, top, right - left, bottom - top);
        if (options.latinRule.rawLineRetry && !readsAsLetters(wordsAsGiven(reading.words)))
            reading = latin.readLine(left, top, right - left, bottom - top, true);
        // The I's as a name writes them before the name's shape is judged ("Ol" for "OI").
        std::vector<RecognisedWord> latinWords = reading.words;
        takeAsLatin(latinWords);
        if (!takeGluedReading(latinWords, options.latinRule))
            return false;
        RecognisedWord persianPart = glued;
        persianPart.text = parts.persian;
        persianPart.left = parts.persianLeft;
        persianPart.right = parts.persianRight;
        persianPart.glued.reset();
        std::vector<RecognisedWord> words;
        if (gluedPartsApart(parts, line.bottom - line.top)) {
            words = latinWords;
            words.insert(parts.persianFirst ? words.begin() : words.end(), persianPart);
        } else {
            // One word, as written: the Latin word and its Persian suffix ("MIMEای").
            RecognisedWord joined = glued;
            joined.glued.reset();
            joined.latinLetters = true;
            std::string latinText;
            for (const RecognisedWord& word : latinWords)
                latinText += (latinText.empty() ? "" : " ") + word.text;
            joined.text = parts.persianFirst ? parts.persian + latinText : latinText + parts.persian;
            words.push_back(std::move(joined));
        }
        line.words.erase(line.words.begin() + static_cast<std::ptrdiff_t>(index));
        line.words.insert(line.words.begin() + static_cast<std::ptrdiff_t>(index), words.begin(),
                          words.end());
        return true;
    }

    // Arabic-Indic digits a Persian-script model read inside a right-to-left line, as Persian
    // digits, and its Persian numbers as written; never in a word the Latin model reads as letters.
    void persianDigits(RecognisedLine& line) const {
        const bool rightToLeft = line.rightToLeft || directionOf(decodeUtf8(wordsAsGiven(line.words))) ==
                                                         TextDirection::RightToLeft;
        if (line.model == "eng" || !rightToLeft)
            return;
        for (RecognisedWord& word : line.words) {
            if (word.latinLetters)
                continue;
            std::u32string text = decodeUtf8(word.text);
            if (options.cleanup.persianDigits)
                text = TextCleaner::withPersianDigits(std::move(text));
            if (options.cleanup.persianNumberOrder)
                text = TextCleaner::withPersianNumbersInOrder(std::move(text));
            word.text = encodeUtf8(text);
        }
    }

    // A "." after a Persian word that has more of the line to its left, standing as high as a "،".
    void commasByHeight(RecognisedLine& line) const {
        const bool rightToLeft = line.rightToLeft || directionOf(decodeUtf8(wordsAsGiven(line.words))) ==
                                                         TextDirection::RightToLeft;
        if (line.model == "eng" || !rightToLeft)
            return;
        for (RecognisedWord& word : line.words) {
            const bool wordsAfter =
                std::any_of(line.words.begin(), line.words.end(),
                            [&](const RecognisedWord& other) { return other.right <= word.left; });
            std::u32string text = decodeUtf8(word.text);
            if (!word.latinLetters && wordsAfter &&
                TextCleaner::isCommaReadAsPeriod(text, word.finalDotShare)) {
                text.back() = 0x060C;
                word.text = encodeUtf8(text);
            }
        }
    }

    // Words of a right-to-left line that a Persian-script model read, spelled as the word list
    // knows them where one letter's dots were misread.
    void correctSpelling(RecognisedLine& line, Pix* page) {
        const bool rightToLeft = line.rightToLeft || directionOf(decodeUtf8(wordsAsGiven(line.words))) ==
                                                         TextDirection::RightToLeft;
        if (line.model == "eng" || !rightToLeft)
            return;
        for (RecognisedWord& word : line.words) {
            if (word.latinLetters)
                continue;
            // Read again at most once, and only when a rule asks.
            std::optional<std::vector<Lexicon::OtherReading>> readings;
            const auto readByOthers = [&] {
                if (!readings)
                    readings = otherReadings(word, line, page);
                return *readings;
            };
            Lexicon::OtherReadings others;
            if (options.otherModelChoices)
                others = readByOthers;
            word.text = lexicon->corrected(word.text, word.choices, others);
            // The hamza of "هٔ", which fas never reads, where another model reads it.
            const std::u32string text = decodeUtf8(word.text);
            // A word holds one ezafe at most: where the engine read one already, the heh at its
            // end is another letter misread ("نامنظرهٔه").
            const bool markedAlready =
                text.find_first_of(U"\u0654\u064C\u064F\u0652\u0629\u06C0\u06C2") != std::u32string::npos;
            if (options.otherModelHamza && TextCleaner::endsInPlainHeh(text) && !markedAlready) {
                const std::vector<Lexicon::OtherReading>& other = readByOthers();
                if (std::any_of(other.begin(), other.end(), [](const Lexicon::OtherReading& reading) {
                        return TextCleaner::endsInHehWithHamza(decodeUtf8(reading.text));
                    }))
                    word.text = encodeUtf8(TextCleaner::withFinalHehHamza(text));
            }
        }
    }

    // The word read alone by every Persian-script model but the one that read its line.
    std::vector<Lexicon::OtherReading> otherReadings(const RecognisedWord& word, const RecognisedLine& line,
                                                     Pix* page) {
        const int pageWidth = static_cast<int>(pixGetWidth(page));
        const int pageHeight = static_cast<int>(pixGetHeight(page));
        const int lineHeight = std::max(1, line.bottom - line.top);
        const int left = std::max(0, word.left - lineHeight / 8);
        const int top = std::max(0, std::min(line.top, word.top) - lineHeight / 4);
        const int right = std::min(pageWidth, word.right + lineHeight / 8);
        const int bottom = std::min(pageHeight, std::max(line.bottom, word.bottom) + lineHeight / 4);
        std::vector<Lexicon::OtherReading> readings;
        if (right <= left || bottom <= top)
            return readings;
        std::vector<ModelEngine*> engines = enginesFor(false);
        engines.insert(engines.begin(), primary.get());
        for (ModelEngine* engine : engines) {
            if (engine->model() == line.model)
                continue;
            if (engine != primary.get())
                giveSecondThePage(page);
            RecognisedWord other = engine->readWord(left, top, right - left, bottom - top);
            if (!other.text.empty())
                readings.push_back({std::move(other.text), std::move(other.choices)});
        }
        return readings;
    }

    bool secondHasPage = false;
    void giveSecondThePage(Pix* page) {
        if (!secondHasPage) {
            for (auto& engine : second)
                engine->setPage(page);
            secondHasPage = true;
        }
    }

    // Each group of lines the layout cut out of one line read again by the first model as one
    // line inside their boxes, with room around them as for a second reading; where it reads
    // nothing there, the pieces stay.
    void joinLinePieces(std::vector<RecognisedLine>& lines, Pix* page) {
        std::vector<LineBox> boxes;
        for (const RecognisedLine& line : lines)
            boxes.push_back({line.left, line.top, line.right, line.bottom});
        const std::vector<LinePieces> groups = piecesOfOneLine(boxes, options.linePieceGap);
        // From the last group back, so that the indices of the earlier ones stay right.
        for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
            const LineBox area = roomAround(group->box, page);
            RecognisedLine whole =
                primary->readLine(area.left, area.top, area.right - area.left, area.bottom - area.top);
            if (whole.words.empty())
                continue;
            const auto first = lines.begin() + static_cast<std::ptrdiff_t>(group->first);
            const auto last = lines.begin() + static_cast<std::ptrdiff_t>(group->last) + 1;
            *first = std::move(whole);
            lines.erase(first + 1, last);
        }
    }

    // Lines the layout dropped, read alone by the first model; kept where it is sure enough that
    // the band held text and not a picture or a smudge.
    void recoverMissedLines(std::vector<RecognisedLine>& lines, Pix* page) {
        std::vector<InkBand> found;
        for (const RecognisedLine& line : lines)
            found.push_back({line.left, line.top, line.right, line.bottom});
        const int pageWidth = static_cast<int>(pixGetWidth(page));
        const int pageHeight = static_cast<int>(pixGetHeight(page));
        for (const InkBand& band : findMissedLines(page, found)) {
            const int pad = (band.bottom - band.top) / 4;
            const int left = std::max(0, band.left - pad);
            const int top = std::max(0, band.top - pad);
            const int right = std::min(pageWidth, band.right + pad);
            const int bottom = std::min(pageHeight, band.bottom + pad);
            RecognisedLine line = primary->readLine(left, top, right - left, bottom - top);
            if (line.words.empty())
                line = primary->readLine(left, top, right - left, bottom - top, true);
            if (line.words.empty() || line.confidence < options.missedLineConfidence)
                continue;
            const auto next = std::find_if(lines.begin(), lines.end(),
                                           [&](const RecognisedLine& other) { return other.top > band.top; });
            lines.insert(next, std::move(line));
        }
    }

    bool readsWords() const {
        return options.logicalLineOrder || options.secondReading || options.recoverMissedLines ||
               options.latinRuns;
    }

    // A page's lines, cleaned, and how much of it the engine is sure of: the evidence that
    // chooses among preparations.
    struct Reading {
        std::vector<PlacedLine> lines;
        double sureCharacters = 0; // characters weighted by their words' confidence
        double confidence = 100;   // the same per character; 100 where unknown
    };

    // `scale`: the preparation's, which the lines' places are divided by.
    Reading recognise(Pix* page, double scale = 1.0) {
        primary->setPage(page);
        if (!readsWords()) {
            std::vector<PlacedLine> plain;
            for (PageLine& line : splitLines(primary->readPlainText()))
                plain.push_back({cleaner.clean(line.text), line.confidence});
            primary->clear();
            return {std::move(plain)};
        }
        std::vector<RecognisedLine> lines = primary->readLines();
        if (options.joinLinePieces)
            joinLinePieces(lines, page);
        if (options.recoverMissedLines)
            recoverMissedLines(lines, page);
        if (options.leftAlignedLinesLeftToRight)
            markLeftToRightLayout(lines);
        secondHasPage = false;
        ModelEngine* latin = enginesFor(true).empty() ? nullptr : enginesFor(true).front();
        for (RecognisedLine& line : lines) {
            // The Persian model reads Latin words as digits, which have no direction: its letters
            // tell the line's direction better than those of any later reading.
            const bool persianLine = options.latinRuns && directionOf(decodeUtf8(wordsAsGiven(line.words))) ==
                                                              TextDirection::RightToLeft;
            if (options.secondReading && !second.empty()) {
                // A Latin line the Persian model read as digits, however sure of them, is unsure.
                const bool digitLine =
                    options.latinRuns && options.latinRule.digitLines && isLatinLineAsDigits(line.words);
                if (line.confidence < options.sureConfidence || digitLine) {
                    giveSecondThePage(page);
                    line = reread(line, page);
                }
                for (RecognisedWord& word : line.words) {
                    if (!options.latinRuns && word.confidence < options.sureWordConfidence &&
                        mayBeLatinWord(word.text) && !isPlainNumber(word.text)) {
                        giveSecondThePage(page);
                        word = rereadWord(word, page);
                    }
                }
            }
            if (options.latinRuns && latin) {
                line.rightToLeft = persianLine && line.model != latin->model();
                readLatinRuns(line, page, *latin);
            }
            if (options.cleanup.persianDigits || options.cleanup.persianNumberOrder)
                persianDigits(line);
            if (options.cleanup.persianCommaByHeight)
                commasByHeight(line);
            if (lexicon)
                correctSpelling(line, page);
        }
        primary->clear();
        if (secondHasPage) {
            for (auto& engine : second)
                engine->clear();
        }
        std::vector<PlacedLine> read;
        double characters = 0;
        double sure = 0;
        for (RecognisedLine& line : lines) {
            if (line.confidence < options.minLineConfidence)
                continue;
            const std::string text =
                options.logicalLineOrder
                    ? assembleLine(line.words, line.engineLeftToRight, readingDirection(line))
                    : wordsAsGiven(line.words);
            PlacedLine placed{wordsCleaner.clean(text), line.confidence,    line.left / scale,
                              line.top / scale,         line.right / scale, line.bottom / scale};
            for (const RecognisedWord& word : line.words) {
                const double length = static_cast<double>(decodeUtf8(word.text).size());
                characters += length;
                placed.sureCharacters += length * word.confidence / 100.0;
            }
            sure += placed.sureCharacters;
            read.push_back(std::move(placed));
        }
        return {std::move(read), sure, characters > 0 ? 100.0 * sure / characters : 0.0};
    }

    // The page read as prepared; where the engine is unsure of that reading, read again with the
    // other preparations (finer and coarser scales, grey instead of black and white), and the
    // reading the engine is sure of most characters of kept. A photograph (its light evened)
    // read with a confidence under voteUnderConfidence is read in grey at every scale of
    // voteScales as well, and each of its lines voted on (voteLines).
    Reading readPrepared(Pix* original, const PreparedPage& prepared) {
        Reading best = recognise(prepared.pix.get(), prepared.scale);
        const bool sure = best.confidence >= options.unsurePageConfidence;
        const bool retry = options.retryUnsurePages && !sure;
        const bool vote =
            options.voteLines && prepared.lightEvened && best.confidence < options.voteUnderConfidence;
        if (!original || !readsWords() || (!retry && !vote))
            return best;
        struct Tried {
            double scaleFactor = 1.0;
            bool grey = true;
            Reading reading;
        };
        std::vector<Tried> tried;
        tried.push_back({1.0, !prepared.binarised, best});
        auto readAgain = [&](const PreparationVariant& variant) {
            const PreparedPage again = preparer.prepare(original, variant);
            if (!again.pix)
                return;
            tried.push_back({variant.scaleFactor, !again.binarised, recognise(again.pix.get(), again.scale)});
            if (tried.back().reading.sureCharacters > best.sureCharacters)
                best = tried.back().reading;
        };
        for (const PreparationVariant& variant : retryVariants(prepared)) {
            if (!retry || best.confidence >= options.unsurePageConfidence)
                break;
            readAgain(variant);
        }
        if (!vote)
            return best;
        for (double factor : options.voteScales) {
            const bool read = std::any_of(tried.begin(), tried.end(),
                                          [&](const Tried& t) { return t.grey && t.scaleFactor == factor; });
            if (!read)
                readAgain({factor, false, prepared.lightEvened});
        }
        std::vector<const std::vector<PlacedLine>*> voters;
        for (const Tried& t : tried) {
            if (t.grey)
                voters.push_back(&t.reading.lines);
        }
        voteLines(best.lines, voters);
        return best;
    }

    std::vector<PreparationVariant> retryVariants(const PreparedPage& prepared) const {
        std::vector<PreparationVariant> variants;
        // A dim photograph under even light: the engine's own threshold finds no line in it at
        // all, the light evened it reads (grey: thresholded, it read worse on the learning part).
        if (prepared.faintInk && !prepared.lightEvened && options.evenFaintPages)
            variants.push_back({1.0, false, true});
        if (prepared.binarised)
            variants.push_back({1.0, false});
        variants.push_back({options.retryScaleUp, true});
        variants.push_back({options.retryScaleDown, true});
        return variants;
    }
};

PageReader::PageReader(const ReaderOptions& options)
    : m_impl(std::make_unique<Impl>(options)) {
    keepEngineSingleThreaded();
    m_impl->ready = m_impl->load();
}

PageReader::~PageReader() = default;

bool PageReader::ready() const {
    return m_impl->ready;
}

const std::string& PageReader::loadError() const {
    return m_impl->loadError;
}

PageText PageReader::read(const unsigned char* bytes, std::size_t size) {
    PageText result;
    if (!m_impl->ready) {
        result.error = m_impl->loadError;
        return result;
    }
    if (!bytes || size == 0) {
        result.error = "empty picture";
        return result;
    }
    PixPtr original(pixReadMem(bytes, size));
    if (!original) {
        result.error = "the picture could not be decoded";
        return result;
    }
    return read(std::move(original));
}

PageText PageReader::read(PixPtr picture) {
    PageText result;
    if (!m_impl->ready) {
        result.error = m_impl->loadError;
        return result;
    }
    if (!picture) {
        result.error = "the picture could not be decoded";
        return result;
    }
    keepEngineSingleThreaded();
    PreparedPage prepared = m_impl->preparer.prepare(picture.get());
    // What a second preparation starts from, should the page be unsure: one grey byte a pixel
    // in place of the picture's four.
    PixPtr grey;
    if (prepared.pix && (m_impl->options.retryUnsurePages || m_impl->options.voteLines))
        grey = PagePreparer::opaqueGrey(picture.get());
    picture.reset();
    if (!prepared.pix) {
        result.error = "the picture could not be prepared for recognition";
        return result;
    }
    for (PlacedLine& line : m_impl->readPrepared(grey.get(), prepared).lines) {
        line.text = std::string(trimmed(line.text));
        if (line.text.empty())
            continue;
        if (!result.text.empty())
            result.text += '\n';
        result.text += line.text;
        result.lines.push_back({std::move(line.text), line.confidence});
    }
    if (result.text.empty()) {
        result.blank = true;
        result.error = "no text found in the picture";
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace scanvo::ocr
