#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;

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
    // The bound of pictures the user brings (picked, dropped, pasted or taken from the screen):
    // a page scanned at 1200 dpi (about 560 MB decoded) with room to spare. Qt's default of
    // 128 MB is less than an A4 page at 600 dpi.
    static constexpr qint64 userPictureBytes = qint64(1024) << 20;

    enum class Failure { None, NotAPicture, TooLarge };
    struct Decoded {
        QImage image; // null unless `failure` is None
        Failure failure = Failure::None;
    };

    // The first frame, turned upright by its EXIF orientation when `autoTransform`.
    static Decoded read(const QByteArray& bytes, qint64 maxDecodedBytes, bool autoTransform);
    static Decoded readFile(const QString& path, qint64 maxDecodedBytes, bool autoTransform);

    // What a picture of `size` in `format` takes decoded, in bytes; -1 when it cannot be made.
    static qint64 decodedBytes(QSize size, QImage::Format format);

private:
    static Decoded read(QIODevice* device, qint64 maxDecodedBytes, bool autoTransform);
};

} // namespace scanvo
