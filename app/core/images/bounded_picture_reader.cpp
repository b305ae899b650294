#include "core/images/bounded_picture_reader.h"

#include <QBuffer>
#include <QImageReader>

namespace scanvo {

qint64 BoundedPictureReader::decodedBytes(QSize size, QImage::Format format) {
    if (size.width() <= 0 || size.height() <= 0)
        return -1;
    // A format the header does not name is counted at four bytes a pixel, as most decode to.
    const qint64 depth = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    // Rows are padded to whole 32-bit words, as QImage lays them out.
    const qint64 bytesPerLine = (qint64(size.width()) * depth + 31) / 32 * 4;
    return bytesPerLine * size.height();
}

Result<QImage, BoundedPictureReader::Failure>
BoundedPictureReader::read(const QByteArray& bytes, qint64 maxDecodedBytes, bool autoTransform) {
    using R = Result<QImage, Failure>;
    if (bytes.isEmpty())
        return R::failure(Failure::NotAPicture);
    QByteArray data = bytes; // shares the bytes; QBuffer wants a non-const array
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return R::failure(Failure::NotAPicture);
    QImageReader reader(&buffer);
    reader.setAutoTransform(autoTransform);
    const QSize declared = reader.size();
    const QImage::Format format = reader.imageFormat();
    if (declared.isValid() && decodedBytes(declared, format) > maxDecodedBytes)
        return R::failure(Failure::TooLarge);
    QImage image;
    if (declared.isValid() && format != QImage::Format_Invalid) {
        // An image of the header's size and format is filled in place: Qt checks its limit
        // only when it allocates one itself.
        image = QImage(declared, format);
        if (image.isNull())
            return R::failure(Failure::TooLarge);
        if (!reader.read(&image))
            return R::failure(Failure::NotAPicture);
    } else {
        image = reader.read();
    }
    if (image.isNull())
        return R::failure(Failure::NotAPicture);
    // A header that understated the size still ends at the bound.
    if (image.sizeInBytes() > maxDecodedBytes)
        return R::failure(Failure::TooLarge);
    return R::success(std::move(image));
}

} // namespace scanvo
