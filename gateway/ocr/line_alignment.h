#pragma once

#include <vector>

namespace scanvo::ocr {

// How far one line reaches across the page, and how high it is.
struct LineSpan {
    int left = 0, right = 0, height = 0;
};

// Which lines are laid out left to right among lines laid out right to left: a line that starts
// at the block's left edge and stops short of its right one, where at least two other lines end
// at the right edge and start short of the left one. A right-to-left text whose lines take their
// direction from their first letter (a plain-text editor, a chat window) lays a line that
// starts with a Latin word out left to right: the word stands at the left end, and the Persian
// words after it to its right.
std::vector<bool> laidOutLeftToRight(const std::vector<LineSpan>& lines);

} // namespace scanvo::ocr
