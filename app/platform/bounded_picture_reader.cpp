#include "platform/bounded_picture_reader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace scanvo {

namespace {
BoundedPictureReader::Decoded failure(BoundedPictureReader::Failure why) {
    return BoundedPictureReader::Decoded{QImage(), why};
}
} // namespace

qint64 BoundedPictureReader::decodedBytes(QSize size, QImage::Format format) {
    if (size.width() <= 0 || size.height() <= 0)
        return -1;
    // A format the header does not name is counted at four bytes a pixel, as most decode to.
    const qint64 depth = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    // Rows are padded to whole 32-bit words, as QImage lays them out.
    const qint64 bytesPerLine = (qint64(size.width()) * depth + 31) / 32 * 4;
    return bytesPerLine * size.height();
}

BoundedPictureReader::Decoded BoundedPictureReader::read(const QByteArray& bytes, qint64 maxDecodedBytes,
                                                         bool autoTransform) {
    if (bytes.isEmpty())
        return failure(Failure::NotAPicture);
    QByteArray data = bytes; // shares the bytes; QBuffer wants a non-const array
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return failure(Failure::NotAPicture);
    return read(&buffer, maxDecodedBytes, autoTransform);
}

BoundedPictureReader::Decoded BoundedPictureReader::readFile(const QString& path, qint64 maxDecodedBytes,
                                                             bool autoTransform) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(Failure::NotAPicture);
    return read(&file, maxDecodedBytes, autoTransform);
}

BoundedPictureReader::Decoded BoundedPictureReader::read(QIODevice* device, qint64 maxDecodedBytes,
                                                         bool autoTransform) {
    QImageReader reader(device);
    reader.setAutoTransform(autoTransform);
    const QSize declared = reader.size();
    const QImage::Format format = reader.imageFormat();
    if (declared.isValid() && decodedBytes(declared, format) > maxDecodedBytes)
        return failure(Failure::TooLarge);
    QImage image;
    if (declared.isValid() && format != QImage::Format_Invalid) {
        // An image of the header's size and format is filled in place: Qt checks its limit
        // only when it allocates one itself.
        image = QImage(declared, format);
        if (image.isNull())
            return failure(Failure::TooLarge);
        if (!reader.read(&image))
            return failure(Failure::NotAPicture);
    } else {
        image = reader.read();
    }
    if (image.isNull())
        return failure(Failure::NotAPicture);
    // A header that understated the size still ends at the bound.
    if (image.sizeInBytes() > maxDecodedBytes)
        return failure(Failure::TooLarge);
    return Decoded{std::move(image), Failure::None};
}

} // namespace scanvo
