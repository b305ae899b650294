#include "core/capture/thumbnail.h"

#include "core/capture/picture_decoder.h"
#include "core/capture/png_encoder.h"

#include <QImage>

using namespace Qt::StringLiterals;

namespace scanvo {

namespace {

constexpr int thumbnailSide = 50;
constexpr int pngCompressionLevel = 6;

QImage nearestNeighbour(const QImage& picture) {
    const QImage::Format format = picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage source = picture.convertToFormat(format);
    QImage target(thumbnailSide, thumbnailSide, format);
    if (source.isNull() || target.isNull())
        return {};
    const qint64 width = source.width();
    const qint64 height = source.height();
    for (int y = 0; y < thumbnailSide; ++y) {
        const auto* from =
            reinterpret_cast<const QRgb*>(source.constScanLine(static_cast<int>(y * height / thumbnailSide)));
        auto* to = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < thumbnailSide; ++x)
            to[x] = from[x * width / thumbnailSide];
    }
    return target;
}

} // namespace

Result<QString> convertUint8ListToBase64(const QByteArray& imageBytes) {
    const QImage picture = PictureDecoder::decodeFirstFrame(imageBytes);
    if (picture.isNull())
        return Result<QString>::failure(u"Unable to decode image"_s);
    const QImage small = nearestNeighbour(picture);
    const std::optional<QByteArray> png = PngEncoder::encode(small, pngCompressionLevel);
    if (!png)
        return Result<QString>::failure(u"Unable to encode the thumbnail"_s);
    return Result<QString>::success(QString::fromLatin1(png->toBase64()));
}

} // namespace scanvo
