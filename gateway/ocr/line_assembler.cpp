#include "ocr/line_assembler.h"

#include "ocr/utf8.h"

#include <algorithm>

namespace scanvo::ocr {

namespace {

struct Run {
    TextDirection direction = TextDirection::Neutral;
    std::vector<const RecognisedWord*> words;
};

// Runs of words of one direction; words without letters (numbers, punctuation) stay with the
// run they follow, or open the line's first run.
std::vector<Run> splitRuns(const std::vector<RecognisedWord>& words) {
    std::vector<Run> runs;
    for (const RecognisedWord& word : words) {
        if (word.text.empty())
            continue;
        const TextDirection direction = directionOf(decodeUtf8(word.text));
        if (runs.empty()) {
            runs.push_back({direction, {&word}});
        } else if (direction == TextDirection::Neutral || direction == runs.back().direction) {
            runs.back().words.push_back(&word);
        } else if (runs.back().direction == TextDirection::Neutral) {
            runs.back().direction = direction; // leading numbers belong to the first run
            runs.back().words.push_back(&word);
        } else {
            runs.push_back({direction, {&word}});
        }
    }
    return runs;
}

} // namespace

std::string assembleLine(const std::vector<RecognisedWord>& words, bool engineLeftToRight,
                         TextDirection lineDirection) {
    std::vector<Run> runs = splitRuns(words);
    std::u32string all;
    for (const RecognisedWord& word : words)
        all += decodeUtf8(word.text);
    const TextDirection line = lineDirection != TextDirection::Neutral ? lineDirection : directionOf(all);
    const bool lineLeftToRight = line != TextDirection::RightToLeft;
    if (line != TextDirection::Neutral && lineLeftToRight != engineLeftToRight)
        std::reverse(runs.begin(), runs.end());

    std::string text;
    for (const Run& run : runs) {
        for (const RecognisedWord* word : run.words) {
            if (!text.empty())
                text += ' ';
            text += word->text;
        }
    }
    return text;
}

} // namespace scanvo::ocr
