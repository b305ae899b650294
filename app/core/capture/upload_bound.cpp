#include "core/capture/upload_bound.h"

#include "core/capture/png_encoder.h"

#include <algorithm>
#include <cmath>

namespace scanvo {

namespace {

QImage scaledBy(const QImage& image, double factor) {
    const int width = std::max(1, int(std::floor(image.width() * factor)));
    const int height = std::max(1, int(std::floor(image.height() * factor)));
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

std::optional<QByteArray> UploadBound::encode(const QImage& cut, qint64 pixels, qint64 bytes) {
    if (cut.isNull())
        return std::nullopt;
    QImage picture = cut;
    const qint64 area = qint64(cut.width()) * cut.height();
    if (area > pixels)
        picture = scaledBy(cut, std::sqrt(double(pixels) / double(area)));
    std::optional<QByteArray> png = PngEncoder::encode(picture);
    // A few steps down at most: each one aims a little under the bound.
    for (int step = 0; png && png->size() > bytes && step < 4; ++step) {
        picture = scaledBy(picture, 0.9 * std::sqrt(double(bytes) / double(png->size())));
        png = PngEncoder::encode(picture);
    }
    if (!png || png->size() > bytes)
        return std::nullopt;
    return png;
}

} // namespace scanvo
