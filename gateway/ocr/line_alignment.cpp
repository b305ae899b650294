#include "ocr/line_alignment.h"

#include <algorithm>
#include <cstddef>

namespace scanvo::ocr {

std::vector<bool> laidOutLeftToRight(const std::vector<LineSpan>& lines) {
    std::vector<bool> leftToRight(lines.size(), false);
    if (lines.size() < 3)
        return leftToRight;
    int left = lines.front().left, right = lines.front().right;
    std::vector<int> heights;
    for (const LineSpan& line : lines) {
        left = std::min(left, line.left);
        right = std::max(right, line.right);
        heights.push_back(line.height);
    }
    std::nth_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2),
                     heights.end());
    // Edges within half a line's height of each other line up; a line stops short of an edge by
    // twice that.
    const int near = std::max(1, heights[heights.size() / 2] / 2);
    const auto atLeft = [&](const LineSpan& line) { return line.left - left <= near; };
    const auto atRight = [&](const LineSpan& line) { return right - line.right <= near; };
    const auto shortOfLeft = [&](const LineSpan& line) { return line.left - left > 4 * near; };
    const auto shortOfRight = [&](const LineSpan& line) { return right - line.right > 4 * near; };
    const auto rightAligned = std::count_if(
        lines.begin(), lines.end(), [&](const LineSpan& line) { return atRight(line) && shortOfLeft(line); });
    if (rightAligned < 2)
        return leftToRight;
    for (std::size_t i = 0; i < lines.size(); ++i)
        leftToRight[i] = atLeft(lines[i]) && shortOfRight(lines[i]);
    return leftToRight;
}

namespace {

bool sideBySide(const LineBox& a, const LineBox& b, double maxGap) {
    const int lower = std::min(a.bottom - a.top, b.bottom - b.top);
    const int taller = std::max(a.bottom - a.top, b.bottom - b.top);
    const int overlap = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    const int gap = std::max(a.left, b.left) - std::min(a.right, b.right);
    return lower > 0 && 2 * overlap >= lower && gap <= maxGap * taller;
}

} // namespace

std::vector<LinePieces> piecesOfOneLine(const std::vector<LineBox>& lines, double maxGap) {
    std::vector<LinePieces> groups;
    if (lines.empty())
        return groups;
    LinePieces row{0, 0, lines.front()};
    const auto close = [&] {
        if (row.last > row.first)
            groups.push_back(row);
    };
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Against the row so far: a dot the layout took for a line of its own stands beside
        // its neighbours' box, not beside each of them.
        if (sideBySide(row.box, lines[i], maxGap)) {
            row.box = {std::min(row.box.left, lines[i].left), std::min(row.box.top, lines[i].top),
                       std::max(row.box.right, lines[i].right), std::max(row.box.bottom, lines[i].bottom)};
            row.last = i;
            continue;
        }
        close();
        row = {i, i, lines[i]};
    }
    close();
    return groups;
}

} // namespace scanvo::ocr
