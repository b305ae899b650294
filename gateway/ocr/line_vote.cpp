#include "ocr/line_vote.h"

#include "ocr/utf8.h"

#include <algorithm>
#include <limits>

namespace scanvo::ocr {

namespace {

// How much of the longer of two lines the other must cover to be read as the same line: the
// engine now and then cuts a line in two on one preparation and not on the others.
constexpr double kAlongShare = 0.7;
// And how much of the higher line's height the two must share.
constexpr double kAcrossShare = 0.5;
constexpr std::size_t kMinVoters = 3;

// How well `other` lies over `line`: the share of their height they have in common, 0 where it
// is no reading of the same line.
double overlap(const PlacedLine& line, const PlacedLine& other) {
    const double across = std::min(line.bottom, other.bottom) - std::max(line.top, other.top);
    const double along = std::min(line.right, other.right) - std::max(line.left, other.left);
    const double height = std::max(line.bottom - line.top, other.bottom - other.top);
    const double width = std::max(line.right - line.left, other.right - other.left);
    if (height <= 0 || width <= 0 || across < kAcrossShare * height || along < kAlongShare * width)
        return 0;
    return across / height;
}

} // namespace

std::size_t editDistance(std::u32string_view a, std::u32string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

void voteLines(std::vector<PlacedLine>& chosen, const std::vector<const std::vector<PlacedLine>*>& voters) {
    for (PlacedLine& line : chosen) {
        std::vector<const PlacedLine*> readings;
        for (const std::vector<PlacedLine>* voter : voters) {
            const PlacedLine* best = nullptr;
            double most = 0;
            for (const PlacedLine& other : *voter) {
                const double share = overlap(line, other);
                if (share > most) {
                    most = share;
                    best = &other;
                }
            }
            if (best)
                readings.push_back(best);
        }
        if (readings.size() < kMinVoters)
            continue;
        std::vector<std::u32string> texts;
        for (const PlacedLine* reading : readings)
            texts.push_back(decodeUtf8(reading->text));
        const std::u32string own = decodeUtf8(line.text);
        std::size_t pick = 0;
        std::size_t least = std::numeric_limits<std::size_t>::max();
        for (std::size_t c = 0; c < texts.size(); ++c) {
            std::size_t edits = 0;
            for (std::size_t o = 0; o < texts.size(); ++o)
                edits += o == c ? 0 : editDistance(texts[c], texts[o]);
            if (edits < least || (edits == least && texts[c] == own)) {
                least = edits;
                pick = c;
            }
        }
        if (texts[pick] != own)
            line = *readings[pick];
    }
}

} // namespace scanvo::ocr
