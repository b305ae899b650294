#pragma once

#include <QByteArray>
#include <QImage>

namespace scanvo {

// The one decoder of picked pictures, shared by the crop page (what the user sees) and the
// crop function (what is cut), so that crop fractions mean the same in both: the first
// frame, at its natural size, turned upright by its EXIF orientation.
class PictureDecoder {
public:
    // Qt refuses pictures over 128 MB decoded by default, less than an A4 page scanned at
    // 600 dpi. This limit takes a page at 1200 dpi (about 560 MB) with room to spare.
    static constexpr int allocationLimitMb = 1024;

    // A null image when the bytes are not a picture Qt can read.
    static QImage decodeFirstFrame(const QByteArray& bytes);

    // Raises Qt's allocation limit to allocationLimitMb; every decode calls it first.
    static void raiseAllocationLimit();
};

} // namespace scanvo
