#pragma once

#include "ocr/latin_runs.h"
#include "ocr/page_preparer.h"
#include "ocr/text_cleaner.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace scanvo::ocr {

// How pages are read: which models, which preparation steps and clean-up rules are on.
// Built from the "ocr" object of the gateway's configuration; absent members keep defaults.
struct ReaderOptions {
    std::string tessdataDir; // empty: the engine's default folder

    // The model that finds the lines and reads them first; "a+b" combines two.
    std::string primaryModel = "fas";
    // Lines the first reading is unsure of (confidence below sureConfidence) are read again:
    // a reading that looks Latin with "eng", any other with the other models of this list one
    // after the other until one is sure; the reading with the highest confidence is kept.
    bool secondReading = true;
    std::vector<std::string> secondReadingModels = {"Arabic", "eng"};
    float sureConfidence = 75.0f;
    // A line whose first reading holds more Persian letters than Latin ones is read again by the
    // other Persian-script models only, however Latin its digits make it look: "eng" reads its
    // Persian words as Latin letters and digits ("INVALID 4238 42320 2 Was" for a Persian line
    // with "INVALID" at its end, more confident than the first reading), and its Latin words
    // are the Latin runs' to read.
    bool persianLinesStayPersian = true;
    // Words below this confidence, even on a sure line, are read alone again the same way.
    float sureWordConfidence = 70.0f;
    // Lines still below this confidence after every reading are left out: on a photograph of a
    // blank or patterned surface the engine reads noise as short lines of letters. Low: on blurred
    // photographs of small text the engine reads whole lines right with a confidence of 20 to 50
    // (the learning part's photographs: 12.6 % errors with a floor of 50, 5.8 % with 20 or 0).
    float minLineConfidence = 20.0f;
    // Latin runs: in a right-to-left line, neighbouring words that the first model did not read
    // as Persian letters (Latin words come out of it as digits and bars) are read again together
    // with "eng", and its reading replaces theirs when it reads letters and is sure enough for
    // what the first model made of them (latinRule). Takes the place of the word-by-word second
    // reading of sureWordConfidence.
    bool latinRuns = true;
    LatinRunRule latinRule;
    // Bands of ink that no found line covers read alone, kept at this confidence or more (the
    // same floor as any line: 60 lost lines of photographs the engine read right but unsure).
    bool recoverMissedLines = true;
    float missedLineConfidence = 20.0f;
    // Lines that the layout cut out of one line of text (side by side on one row, a gap of at
    // most linePieceGap times their height: line_alignment.h; one read single lines of some
    // typefaces as two where the layout dropped a word between pieces) read again as one
    // line inside their boxes: in a picture of one small line the layout takes words for
    // blocks, and each block read again with the room around it took in its neighbours' letters
    // ("هیچ شمایی چون "ره", "مایی چون", "جو «رمزنگا" for one line).
    bool joinLinePieces = true;
    double linePieceGap = 2.0;
    // Words put in the order a reader reads the line, from where they sit on it.
    bool logicalLineOrder = true;
    // A line that starts with a Latin word at the left edge of a block of right-aligned lines is
    // read as laid out left to right (line_alignment.h): its words in that order, the marks
    // beside its Latin words where they stand.
    bool leftAlignedLinesLeftToRight = true;

    // Persian words the word list does not know corrected to the one spelling with a letter of the
    // same shape changed that it knows (lexicon.h). The list: hunspell's .aff and .dic.
    bool lexicon = true;
    // The word list also chooses among the engine's own other readings of a word's letters.
    bool engineChoices = true;
    // How many passes the engine's search for those other readings makes: 2, not the engine's 5,
    // read every part of the evaluation set the same, and the pipeline in a sixth less time (1
    // read its photographs a little worse).
    int engineChoiceIterations = 2;
    // Where those leave several same-shape spellings open, the word read again by the other
    // Persian-script models decides, if their letter at the changed place is just one of them.
    bool otherModelChoices = true;
    // A word ending in ه that another Persian-script model reads with the hamza of "هٔ" (as ة, ۀ,
    // ۂ or a mark above the heh) gets it: fas never reads that hamza.
    bool otherModelHamza = true;
    // A word the list does not know, still undecided, spelled with one letter changed for a
    // look-alike of another shape (lexicon.h), where that gives the one spelling the list knows.
    bool lookAlikeLetters = true;
    // A word the list knows only part by part across U+200C becomes the one same-shape spelling it
    // knows whole (lexicon.h): "تمی‌توان" ("تمی" and "توان") is "نمی‌توان".
    bool wholeSpellingOverParts = true;
    // A word the list lacks is known by its stem before a final ی or after the ن of a negative
    // verb (lexicon.h): the list holds "پشتیبان" and "ساخته", not "پشتیبانی" or "نساخته", so
    // those read right were left undecided and those misread ("پشتیباتی") were not corrected.
    bool affixedWords = true;
    // A final ک or ف the list knows only as ه: the hamza of "هٔ" read as part of the letter.
    bool markedHeh = true;
    std::string lexiconAffix = "/usr/share/hunspell/fa_IR.aff";
    std::string lexiconDictionary = "/usr/share/hunspell/fa_IR.dic";
    // A second list whose words are known too: aspell's of this language (Debian's aspell-fa
    // holds words myspell-fa lacks: "نویسه", "فرایند", "پشتیبانی"); empty: none.
    std::string lexiconAspellLanguage = "fa";
    // Where the engine's mean confidence in a page's reading is under unsurePageConfidence, the
    // page is prepared again (grey where it was thresholded, the scale times retryScaleUp and
    // retryScaleDown) and read again; the reading with the most characters the engine is sure
    // of is kept. On a blurred photograph a few percent of scale or a threshold decide whether
    // the engine finds any line at all.
    // The values were chosen on the evaluation set's learning part (80 against 75 and 85: 85
    // read better still, but read clean pages of 81 three times over).
    bool retryUnsurePages = true;
    float unsurePageConfidence = 80.0f;
    double retryScaleUp = 1.25;
    double retryScaleDown = 0.8;
    // An unsure page whose ink is faint (preparation.faintInkContrast) and whose light was not
    // evened is first read again with the light evened.
    bool evenFaintPages = true;
    // A photograph (its light evened) whose first reading has a confidence under
    // voteUnderConfidence is read in grey at each of voteScales times the measured scale too; the
    // reading with the most characters the engine is sure of is kept, and each of its lines
    // becomes the grey readings' reading of it that has the fewest edits from the others
    // (line_vote.h): the engine misreads a blurred photograph's small letters differently at
    // every scale, and what most scales read is mostly right. Photographs read at 90 or more
    // gained nothing from the vote on the learning part, and voting on them as well took the time
    // per page from 2.6 to 2.95 times the plain reader's.
    bool voteLines = true;
    float voteUnderConfidence = 90.0f;
    // Three scales, not five: five read the learning part's photographs better still (2.65
    // against 2.84 %) but took the time per page past three times the plain reader's.
    std::vector<double> voteScales = {1.0, 1.25, 0.8};

    PreparationSteps preparation;
    CleanupRules cleanup;

    // The engine as it is: fas+eng on the picture as given, its text untouched but for empty
    // lines. What the benchmark compares the pipeline with.
    static ReaderOptions plain();

    // Throws std::invalid_argument naming the member when one has the wrong type or range.
    static ReaderOptions fromJson(const nlohmann::json& ocrSection);
};

// One line of a page's text and how sure the engine was of it.
struct PageLine {
    std::string text;      // UTF-8
    float confidence = -1; // 0-100; -1 where the reading gives none (the plain reader)
};

struct PageText {
    bool ok = false;    // false: the picture could not be read, or holds no text
    bool blank = false; // the picture was read and holds no text
    std::string text;   // UTF-8, the lines separated by "\n"
    std::vector<PageLine> lines;
    std::string error; // why not, for the log (never shown to a user)
};

// Reads the text of one picture. One reader per worker thread: it loads its engines once
// and reuses them for every page; it is not to be shared between threads.
class PageReader {
public:
    explicit PageReader(const ReaderOptions& options);
    ~PageReader();
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;

    // False when an engine could not be loaded (missing language data); the reason is in
    // loadError().
    bool ready() const;
    const std::string& loadError() const;

    // `bytes` is an encoded picture (PNG, JPEG, ...).
    PageText read(const unsigned char* bytes, std::size_t size);
    // A picture decoded already; it is let go once prepared, before the engine reads the page.
    PageText read(PixPtr picture);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace scanvo::ocr
