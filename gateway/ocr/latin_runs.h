#pragma once

#include "ocr/line_assembler.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scanvo::ocr {

// What the Persian model made of a word of a right-to-left line. It reads a Latin word ("TIFF",
// "BMP", "pixbuf") as digits of both kinds mixed with Latin letters or bars ("۱11/7", "۸۸/2"),
// and a true number as digits of one kind.
enum class PersianReading {
    Letters,       // Persian letters and punctuation only: a Persian word
    AsciiNumber,   // ASCII digits of one number ("86", "2.0"): a number, or a Latin word misread
    PersianNumber, // Persian or Arabic-Indic digits of one number ("۱۴۰۳", "۵٫۲")
    LatinLike,     // Latin letters, bars, or digits of both kinds: a Latin word misread
};
// `gluedDigits`: Persian digits written together with Persian letters ("۴۳فاتا" for "unmount")
// are what the Persian model makes of a Latin word too (no Persian word or number is written so).
PersianReading classifyPersianReading(std::string_view utf8, bool gluedDigits = true);

// The marks that follow or precede a quoted word's guillemets ("«HTTP»:"): outside them.
bool isMarkOutsideQuotes(char32_t c);
// Whether a word of a Persian-script model's reading stands between guillemets: it holds one, or
// its first and last letters are zeros around at least one other (the Persian model reads "«"
// and "»" beside a Latin word as "۰": "«PATH»" came out as "۰۳۸۵۲۳۱۰"; no number is written so).
bool looksQuoted(std::string_view utf8);
// Whether a letter of such a word is a guillemet or what the Persian model makes of one.
bool isGuillemetLike(std::u32string_view letter);

// What the Persian model made of a word, judged by its box as well: a "number" of one digit whose
// box is wider than `maxOneDigitWidth` times its height (taken as at least half the line's) holds
// several letters ("PCRE" read as "۳", 76 pixels wide and 21 high; a Persian digit is at most 0.9
// times as wide as high). `maxOneDigitWidth` 0: the text alone.
PersianReading judgePersianWord(const RecognisedWord& word, int lineHeight, double maxOneDigitWidth,
                                bool gluedDigits = true);

// Whether a Latin model's reading is a word of letters (not digits, not stray marks).
bool readsAsLetters(std::string_view utf8);

// Whether a Latin model's reading of one letter over a word the Persian model read as one digit is
// a letter that digit is never taken for: "x" over "۲", "K" over "4" are the Latin letters, "A"
// over "۸", "V" over "۷", "I" over "۱" are the digit's own look-alikes.
bool isLoneLetterUnlikeDigit(std::string_view persian, std::string_view latin);

// Whether a Latin model's reading over a word the Persian model read as two digits or more is one
// shape of its own, a letter or a sign, beside the marks both read ("Y" over "۷۲", "N/" over "/۱۷",
// "%" over "9۵"): the Persian model made two digits of one shape.
bool isOneShapeOverDigits(std::string_view persian, std::string_view latin);

// Whether the words of a line the Persian model read are a Latin line read as digits: no Persian
// letter, and a word with Persian digits beside ASCII digits or Latin letters ("۵6 1۱۱ 5126 ۴۵۳۴"
// for "Font size in points"). The engine can be sure of such digits; they are no number of
// either script.
bool isLatinLineAsDigits(const std::vector<RecognisedWord>& words);

// Whether a Latin model's reading of one word has the shape of a name in a Latin text (marks
// around it aside): camelCase ("GdkFont"), capitals before a capitalised word ("IOBuffer",
// "GFileIcon"), two capitals or more ("TCP"), letters and then digits ("uint64"), a name with "()"
// ("mmap()"; "()mmap" as it stands in a right-to-left line, the parentheses to its left);
// `capitalised`: a capitalised word of three letters or more too ("Local"; "GIcon" as eng reads
// it in small type, "Glcon").
bool hasIdentifierShape(std::string_view word, bool capitalised = true);

// Whether a Latin model's reading of one word is capitals (two or more, marks around them aside)
// with one among them that no Persian digit looks like: B C D H K L M N U X. The Latin model
// reads the digits of a Persian number as the letters they look like ("War" for "۱۴۵۳", "YFYA"
// for "۲۴۳۸", "APA" for "۸۶۹۹": ۹ as P), never as those.
bool isCapitalsUnlikeDigits(std::string_view word);

// A name read with its "()" to its left, as a right-to-left line places them ("()mmap"), written
// as the name is ("mmap()"); any other word as it is.
std::string callAsWritten(std::string_view word);

// A word of capitals with small l's among them and no other small letter or digit, with its
// l's as capital I's ("(Ol)" for "(OI)": the two are one shape in most sans-serif typefaces, and
// eng reads I as l beside capitals); any other word as it is.
std::string capitalIAmongCapitals(std::string_view word);

// A word of a "1", "l" or "|" and then two capitals or more and small letters, and nothing else
// (marks around it aside), with its first letter as a capital I ("1OBuffer", "lOBuffer" for
// "IOBuffer": eng reads the I before capitals as one of those); any other word as it is. A number's
// unit stays: "1GB", "1Gbps".
std::string capitalIBeforeCapitals(std::string_view word);

// Whether the Persian reading of a run is digits where no Persian number stands: every word holds
// a digit and no Persian letter, and each holds an ASCII digit (the Persian model writes Persian
// numbers in Persian digits), or "()" ("۲۳۲۲۲۵۳()" for "mmap()").
bool isDigitsWhereNoNumberFits(const std::vector<RecognisedWord>& persian);

// Whether every word of the Persian reading of a run is what the Persian model makes of a Latin
// word (judgePersianWord) and holds an ASCII digit, a Latin letter or a bar, none of them glued
// to Persian letters ("ع]ز)" for "GIcon", "١٥٣ء1٥٣٤" for "GEmblemIcon"). Persian digits
// glued to Persian letters alone may be a Persian word ("آی‌پی۶"); a glued word is read part by
// part (overGluedName).
bool isMisreadLatinRun(const std::vector<RecognisedWord>& persian, int lineHeight, double maxOneDigitWidth,
                       bool gluedDigits = true);

// How sure the Latin model must be before its reading replaces the Persian one, by what the
// Persian model read.
// Set on the evaluation set's learning part: lower bars let the Latin model's guesses at Persian
// words and numbers in, higher ones leave misread Latin words as digits.
struct LatinRunRule {
    float overLatinLike = 65;     // a reading that already looks like a misread Latin word
    float overAsciiNumber = 40;   // ASCII digits: the Latin model knows them, its letters are letters
    float overPersianNumber = 75; // it reads Persian digits as letters, and Latin words as those
    // A run whose words are all misread-Latin-like digits and marks, no Persian letter among them
    // ("5015۷5" for "SOCKSv5"), read by the Latin model as no more words than the run has: the
    // Persian reading is no word at all, and any reading of letters is nearer (on the learning part
    // every bar from 0 to 55 read better than 65, 0 best).
    float overLatinDigits = 0;
    // A one-digit word wider than this many times its height is judged a misread Latin word (0: never).
    double maxOneDigitWidth = 1.5;
    // One Latin letter unlike the one digit the Persian model read there replaces it (bar
    // overLatinLike): "X" and "Y" standing alone come out of the Persian model as digits.
    bool loneLetters = true;
    // Where the Latin model reads several words over one word of misread-Latin-like digits, the one
    // word it is sure of (bar overLatinLike) is taken: the engine's box of such a "number" now and
    // then reaches over the Persian words beside it ("566۱4۸" for "SCHEMA", its box three words
    // wide), which the Latin model reads as unsure Latin words after the sure one. (Over a run of
    // several words the unsure ones may be the run's own: "OACTION(85) &(44) fdwrites(32)" for
    // "«ACTION»: fdwrite()".)
    bool sureWordsOnly = true;
    // The same over one word of digits where no Persian number stands (isDigitsWhereNoNumberFits):
    // the one word with a name's shape (hasIdentifierShape, bar overWordShaped) is taken, a
    // capitalised word only where no word has another name's shape ("POSIX" at 70 among "& Senta
    // plan pas" over "1*061", "SELinux" at 43 over "5611۷").
    bool namesAmongWords = true;
    // The run's box, padded by a quarter of its height, reaches no further than the boxes of the
    // words beside it: the padding took the edge of a neighbour's ink, which the Latin model reads
    // as a bar or a letter beside an unsure word ("MIME" at 27 and "|" for "۸۸۱۸۸۶").
    bool withinGaps = true;
    // Where the Latin model reads no letters in the run's box (it found no line there: "£" for
    // "MIME"), the box is read again as a line as it stands.
    bool rawLineRetry = true;
    // Lines of no Persian letter whose words mix Persian digits with ASCII digits or Latin letters
    // are read again as unsure lines, with "eng" (isLatinLineAsDigits).
    bool digitLines = true;
    // One shape the Latin model reads over two digits or more replaces them (isOneShapeOverDigits),
    // bar overPersianNumber.
    bool oneShape = true;
    // Persian digits glued to Persian letters are a misread Latin word (classifyPersianReading).
    bool gluedDigits = true;
    // Where the Persian reading is digits where no Persian number stands
    // (isDigitsWhereNoNumberFits) and each word of the Latin reading has the shape of a name
    // (hasIdentifierShape), the Latin reading is taken from this bar (101: never): eng reads such
    // words right or nearly right, only unsure of them ("GFilelcon" at 48 over "061600", "()mmap"
    // at 60 over "۲۳۲۲۲۵۳()", "SOCKS" at 13 over "50015."), and reads a true number of ASCII
    // digits as digits. 0 read the learning part drawn in the other typefaces best (30 and 20
    // left names as digits).
    float overWordShaped = 0;
    // The same bar over a run of misread Latin words (isMisreadLatinRun), not only digits where
    // no number fits.
    bool namesOverMisreadLatin = true;
    // Capitalised words count as names' shapes here and for overGluedName (hasIdentifierShape).
    bool capitalisedNames = true;
    // Over a run of Persian digits (two or more; a number, or digits between guillemets), a Latin
    // reading of capitals unlike any Persian digit (isCapitalsUnlikeDigits) is taken from this
    // bar, not overPersianNumber or overLatinLike: the
    // Persian model reads "HTTP" as "۱۲۲۲۴" and "TCP" as "۲۴" in small type, and eng is unsure of
    // them (62).
    float overCapitalsUnlikeDigits = 40;
    // A name the Latin model reads with its "()" to its left is written with them after it
    // (callAsWritten).
    bool callsAsWritten = true;
    // A small l among capitals in a word the Latin model read is a capital I
    // (capitalIAmongCapitals).
    bool capitalIAmongCapitals = true;
    // A "1", "l" or "|" before the capitals of a name the Latin model read over a run is a capital
    // I, before the reading is judged (capitalIBeforeCapitals).
    bool capitalIBeforeCapitals = true;
    // Where the Latin model's reading of a run is not taken and its one word is a Latin word glued
    // to Persian letters (splitGluedWord), the word's other part alone is read by the Latin model
    // and taken where every word of that reading has the shape of a name (hasIdentifierShape)
    // from this bar (101: never); the Persian part stays as read.
    float overGluedName = 30;
    // A word of one or two Persian digits whose box stands within this share of the two words'
    // height of a word read as a misread Latin word is part of its run: the Persian model cut
    // "VALUE" into "۷" and "ALUE" and "ATTRIBUTES" into two words, and eng, shown the rest, lost
    // the letter (a space between words is wider; negative: never).
    double digitsBesideWord = 0.15;
    // The marks at the ends of a Latin reading put in the line's order (marksInLineOrder).
    bool edgeMarksInLineOrder = true;
    // The marks that end the Persian reading of a one-word run follow the Latin reading of one
    // word that ends in none (keepPersianEndMarks).
    bool endMarksFromPersian = true;
};

// One letter of a word as the engine gives it: its text and how far its box reaches across the page.
struct LetterBox {
    std::string text; // UTF-8
    int left = 0;
    int right = 0;
};

// A word of `text` whose `letters` (in the engine's order) are Persian letters at one end and, in
// the rest, no Persian letter but a digit or a Latin letter among at least two shapes: the Persian
// model read a Latin word glued to a Persian one (":۷]1(11ای" for "MIMEای", "است601۳0۳۲)"). Empty
// otherwise, or where the letters do not spell the text.
std::optional<GluedParts> splitGluedWord(std::string_view text, const std::vector<LetterBox>& letters);

// Whether the Latin model's reading of the other part of a glued word is taken (overGluedName).
bool takeGluedReading(const std::vector<RecognisedWord>& latin, const LatinRunRule& rule);

// Whether the two parts of a glued word stand apart on the page (a space between them): their
// letters further apart than a quarter of the line's height.
bool gluedPartsApart(const GluedParts& parts, int lineHeight);

// The choice for one run of words: the Latin reading replaces the Persian one when it reads
// letters and is sure enough for what the Persian model made of the run.
// `lineHeight`: the height of the run's line on the page (0: unknown).
bool preferLatinReading(const std::vector<RecognisedWord>& persian, const std::vector<RecognisedWord>& latin,
                        const LatinRunRule& rule, int lineHeight = 0);

// The word of a Latin reading of several words that stands in for a run of one word of
// misread-Latin-like digits (sureWordsOnly): the only one read as letters with a confidence of at
// least overLatinLike; over digits where no Persian number stands (namesAmongWords), the only one
// that has a name's shape too. Empty: no such word.
std::vector<RecognisedWord> sureLatinWords(const std::vector<RecognisedWord>& persian,
                                           const std::vector<RecognisedWord>& latin,
                                           const LatinRunRule& rule);

// Whether every word of a run is a number in Persian digits: where the Latin model reading letters
// says nothing (it reads Persian digits as letters).
bool isPersianNumberRun(const std::vector<RecognisedWord>& persian);

// Whether the Persian reading of a run holds a guillemet: the Latin model then reads the run's
// letters without them, and they are put back around its reading.
bool holdsGuillemets(const std::vector<RecognisedWord>& persian);
// "«" before the first word and "»" after the last, with the marks the Persian reading has
// outside them ("«۲۳»:" for "«TCP»:"), in place of the guillemets and marks the Latin reading
// has at its ends (the Persian model reads a closing "»" beside digits as "]]" or ")").
void restoreGuillemets(std::vector<RecognisedWord>& latin, const std::vector<RecognisedWord>& persian);

// Runs of neighbouring words of a right-to-left line that the Persian model did not read as
// Persian letters: each run a first and a one-past-last index into `words`. A Persian number
// stands alone, but for one of one or two digits beside a misread Latin word (digitsBesideWord).
struct WordRun {
    std::size_t begin = 0;
    std::size_t end = 0;
};
std::vector<WordRun> findLatinRuns(const std::vector<RecognisedWord>& words, const LatinRunRule& rule = {});

// A right-to-left line shows a Latin run left to right, and the marks between the run and the
// Persian words beside it take the line's direction: those the Latin model reads at the run's
// right end stand before it, those at its left end after it, in the opposite order and mirrored
// ("uint32)" for "(uint32", ":OH" for "OH:", "STARTER»: UTF8»" for "«STARTER»: UTF8"). The
// marks of each end are moved where the run borders Persian letters or the line's edge on that
// side (`rightOpen`, `leftOpen`); a word of marks alone stays as read. Guillemets only where
// `guillemets`: a lone one at an end is as often one of a pair whose other half eng misread
// ("«UTFe" for "«UTF»").
void marksInLineOrder(std::vector<RecognisedWord>& latin, bool rightOpen, bool leftOpen, bool guillemets);

// The marks that end the Persian reading of a run of one word ("50166۷5." for "SOCKSv5.": ". :
// ، ؛ , ;") put after the Latin reading of one word where it ends in a letter or digit: the box
// eng read may leave them out.
void keepPersianEndMarks(std::vector<RecognisedWord>& latin, const std::vector<RecognisedWord>& persian);

// Whether the nearest word on each side of a run is of Persian letters, or there is none (but
// where there is none on either side).
struct Borders {
    bool right = true;
    bool left = true;
};
Borders persianBorders(const std::vector<RecognisedWord>& words, const WordRun& run);

// How far across the page a run of `words` may be read by the Latin model: from the right edge of
// the nearest word to its left to the left edge of the nearest word to its right (the line's
// edges where there is none), never narrower than the run's own words.
struct Span {
    int left = 0;
    int right = 0;
};
Span gapAround(const std::vector<RecognisedWord>& words, const WordRun& run, int lineLeft, int lineRight);

// Where across the page the other part of a glued word is read alone: its letters with a quarter
// of the word's `height` at each side, not into the Persian part's letters on whichever side of
// them it stands (the two parts' boxes may touch or overlap by a pixel: "بالا:OI"), within `gap`
// and the page's width. Empty (left >= right) where no room is left.
Span otherPartSpan(const GluedParts& parts, int height, Span gap, int pageWidth);

} // namespace scanvo::ocr
