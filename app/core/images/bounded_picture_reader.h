#pragma once

#include "core/common/result.h"

#include <QByteArray>
#include <QImage>

namespace scanvo {

// Decodes a picture under a bound of its own. Qt's allocation limit
// (QImageReader::setAllocationLimit) is one value for the whole process, so a decoder that
// needs more room than Qt's default does not raise it: the picture's size is read from its
// header first and a picture whose decoded pixels would pass `maxDecodedBytes` is refused
// without being decoded; one within the bound is decoded into an image allocated here, which
// Qt's limit does not check. A format whose header does not say its pixel format is decoded
// by Qt itself, under the process's limit.
class BoundedPictureReader {
public:
    enum class Failure { NotAPicture, TooLarge };

    // The first frame of `bytes`, turned upright by its EXIF orientation when `autoTransform`.
    static Result<QImage, Failure> read(const QByteArray& bytes, qint64 maxDecodedBytes, bool autoTransform);

    // What a picture of `size` in `format` takes decoded, in bytes; -1 when it cannot be made.
    static qint64 decodedBytes(QSize size, QImage::Format format);
};

} // namespace scanvo
