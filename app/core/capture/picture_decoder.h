#pragma once

#include "platform/bounded_picture_reader.h"

#include <QByteArray>
#include <QImage>

namespace scanvo {

// The one decoder of picked pictures, shared by the crop page (what the user sees) and the
// crop function (what is cut), so that crop fractions mean the same in both: the first
// frame, at its natural size, turned upright by its EXIF orientation.
class PictureDecoder {
public:
    // Qt refuses pictures over 128 MB decoded by default, less than an A4 page scanned at
    // 600 dpi. This bound takes a page at 1200 dpi (about 560 MB) with room to spare. It is
    // this decoder's own: Qt's limit, which is one for the whole process, stays as it is for
    // every other picture (BoundedPictureReader).
    static constexpr qint64 maxDecodedBytes = BoundedPictureReader::userPictureBytes;

    // A null image when the bytes are not a picture Qt can read, or one larger decoded than
    // maxDecodedBytes by what its header says (refused before it is decoded).
    static QImage decodeFirstFrame(const QByteArray& bytes);
};

} // namespace scanvo
