#include "ocr/missed_lines.h"

#include <algorithm>

namespace scanvo::ocr {

namespace {

PixPtr blackAndWhite(Pix* page) {
    if (pixGetDepth(page) == 1)
        return PixPtr(pixClone(page));
    PixPtr grey(pixConvertTo8(page, 0));
    return grey ? PixPtr(pixConvertTo1(grey.get(), 128)) : PixPtr();
}

int medianHeight(const std::vector<InkBand>& boxes) {
    std::vector<int> heights;
    for (const InkBand& box : boxes)
        heights.push_back(box.bottom - box.top);
    std::nth_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2),
                     heights.end());
    return heights[heights.size() / 2];
}

bool covered(const InkBand& band, const std::vector<InkBand>& lineBoxes) {
    const int height = band.bottom - band.top;
    for (const InkBand& line : lineBoxes) {
        const int overlap = std::min(band.bottom, line.bottom) - std::max(band.top, line.top);
        if (overlap * 2 >= height)
            return true;
    }
    return false;
}

} // namespace

std::vector<InkBand> findMissedLines(Pix* page, const std::vector<InkBand>& lineBoxes) {
    std::vector<InkBand> missed;
    if (lineBoxes.empty())
        return missed; // nothing found at all: a page without text, not a dropped line
    PixPtr binary = blackAndWhite(page);
    if (!binary)
        return missed;
    const int width = static_cast<int>(pixGetWidth(binary.get()));
    const int height = static_cast<int>(pixGetHeight(binary.get()));
    Numa* rows = pixCountPixelsByRow(binary.get(), nullptr);
    if (!rows)
        return missed;
    // A row belongs to a band when it holds more ink than specks of noise would.
    const int minInk = std::max(2, width / 300);
    const int lineHeight = medianHeight(lineBoxes);
    int start = -1;
    for (int y = 0; y <= height; ++y) {
        l_int32 ink = 0;
        if (y < height)
            numaGetIValue(rows, y, &ink);
        if (ink >= minInk && start < 0) {
            start = y;
        } else if (ink < minInk && start >= 0) {
            InkBand band{0, start, width, y};
            start = -1;
            // Dots, diacritics and rules are far thinner than a line of text.
            if ((band.bottom - band.top) * 2 < lineHeight || (band.bottom - band.top) > lineHeight * 3)
                continue;
            if (covered(band, lineBoxes))
                continue;
            Box* area = boxCreate(0, band.top, width, band.bottom - band.top);
            Box* inkBox = nullptr;
            if (pixClipBoxToForeground(binary.get(), area, nullptr, &inkBox) == 0 && inkBox) {
                l_int32 x = 0, bw = 0;
                boxGetGeometry(inkBox, &x, nullptr, &bw, nullptr);
                band.left = x;
                band.right = x + bw;
                boxDestroy(&inkBox);
            }
            boxDestroy(&area);
            missed.push_back(band);
        }
    }
    numaDestroy(&rows);
    return missed;
}

} // namespace scanvo::ocr
