#include "core/capture/png_encoder.h"

#include <QBuffer>
#include <QImageWriter>

namespace scanvo {

std::optional<QByteArray> PngEncoder::encode(const QImage& image, int compression) {
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&buffer, "png");
    if (compression >= 0)
        writer.setCompression(compression);
    if (!writer.write(image) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

} // namespace scanvo
