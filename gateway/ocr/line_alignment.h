#pragma once

#include <cstddef>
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

// A line's box on the page.
struct LineBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The lines, in the engine's order, that its layout cut out of one line of text: each in turn
// standing side by side with the box of the ones before it on one row (either covers at least
// half of the lower one's height), a gap of at most `maxGap` times the taller one's height
// between them. In a picture of a single small line the layout can take each word, and a dot,
// for a block of its own. Each group holds two lines or more, from `first` to `last` in that
// order, and `box` reaches over them all. Lines of columns side by side are no neighbours in the
// engine's order: it reads a column to its end first.
struct LinePieces {
    std::size_t first = 0, last = 0;
    LineBox box;
};
std::vector<LinePieces> piecesOfOneLine(const std::vector<LineBox>& lines, double maxGap);

} // namespace scanvo::ocr
