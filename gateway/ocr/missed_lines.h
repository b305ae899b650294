#pragma once

#include "ocr/pix_ptr.h"

#include <vector>

namespace scanvo::ocr {

struct InkBand {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Bands of the page that hold a line's worth of ink which no found line covers. The engine's
// page layout now and then drops a whole line of a clean page (at some scales, the last line
// of a block); reading such a band alone brings it back.
// `lineBoxes` are the lines found, as {left, top, right, bottom}.
std::vector<InkBand> findMissedLines(Pix* page, const std::vector<InkBand>& lineBoxes);

} // namespace scanvo::ocr
