#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace scanvo::ocr {

// One line of a reading of a page, placed on the picture: in the picture's own pixels (the
// preparation's scale taken out, its turn kept, the same for every preparation of the page).
struct PlacedLine {
    std::string text;
    float confidence = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
    double sureCharacters = 0; // characters weighted by their words' confidence
};

// Each line of `chosen` as the reading of it, among the voters' lines that lie over it (of each
// voter the one that overlaps it most), with the fewest edits from the others; a tie keeps the
// reading `chosen` has. A line that fewer than three voters read stays as it is. A voter's line
// over only part of it (the engine cut the line elsewhere) is no reading of it.
void voteLines(std::vector<PlacedLine>& chosen, const std::vector<const std::vector<PlacedLine>*>& voters);

// Levenshtein's distance between the code points of two texts.
std::size_t editDistance(std::u32string_view a, std::u32string_view b);

} // namespace scanvo::ocr
