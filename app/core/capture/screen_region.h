#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

namespace scanvo {

// The part of a screen's picture under a selection made in the screen's logical units.
// The picture holds the screen's physical pixels (on a screen at 150 % a 1280 × 720 screen
// gives 1920 × 1080), so the selection is scaled by the picture's own size over the screen's:
// its edges go outwards to whole pixels, and what lies off the picture is left out. Empty
// when nothing of the selection is on the picture.
QRect physicalRegion(const QRect& selection, const QSize& screenSize, const QSize& pictureSize);

// The selected region of `picture`, as a picture of its own (null when empty).
QImage cutRegion(const QImage& picture, const QRect& selection, const QSize& screenSize);

} // namespace scanvo
