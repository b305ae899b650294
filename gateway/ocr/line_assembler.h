#pragma once

#include "ocr/utf8.h"

#include <optional>
#include <string>
#include <vector>

namespace scanvo::ocr {

// Where a word holds Persian letters at one end and digits or Latin letters in the rest (the
// engine read a Latin word glued to a Persian one: ":۷]1(11ای" for "MIMEای"): the Persian part's
// text and how far each part's letters reach across the page (from the engine's letter boxes).
struct GluedParts {
    std::string persian;       // UTF-8, as read
    bool persianFirst = false; // the Persian part comes first in the word's text
    int persianLeft = 0, persianRight = 0;
    int otherLeft = 0, otherRight = 0;
};

// One word as the engine read it, its letters in logical order.
struct RecognisedWord {
    std::string text;                             // UTF-8
    float confidence = 0;                         // 0-100
    int left = 0, top = 0, right = 0, bottom = 0; // on the page; rough for words with U+200C
    // Where the word holds guillemets: how far its other letters reach across the page (both 0:
    // as far as the word). The Latin model reads "«" as "a" and is unsure of a word beside one.
    int unquotedLeft = 0, unquotedRight = 0;
    // The Latin model read letters here (and read the word, or was not sure enough to): the
    // word's digits, if any, are no Persian number.
    bool latinLetters = false;
    // Where the word ends in ".": the height of that dot's box over its line's (the engine's own
    // line box); 0 where it does not. The Persian model reads "،", a taller mark, as ".".
    float finalDotShare = 0;
    // Set where the word splits so (splitGluedWord).
    std::optional<GluedParts> glued;
    // Where the engine was asked for them: for each letter of `text`, in logical order, the
    // other letters the engine weighed there, likeliest first.
    std::vector<std::vector<std::u32string>> choices;
};

// Puts the words of one line in the order its reader reads them. The engine gives them in
// reading order for the direction it chose for the whole paragraph; a paragraph mixes lines of
// both scripts, so a Persian line with a Latin word in it can come out with its runs of each
// direction in left-to-right order (and the other way round). Within a run the engine's order is
// right. `engineLeftToRight` is the direction the engine read the line's paragraph in.
// `lineDirection` is the line's own direction where the caller knows it better than the letters
// of its words tell (Neutral: judged from them).
std::string assembleLine(const std::vector<RecognisedWord>& words, bool engineLeftToRight,
                         TextDirection lineDirection = TextDirection::Neutral);

} // namespace scanvo::ocr
