#include "core/capture/crop_image.h"

#include "core/capture/crop_rotation.h"
#include "core/capture/picture_decoder.h"
#include "core/capture/upload_bound.h"

#include <QFutureWatcher>
#include <QImage>
#include <QTransform>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace scanvo {

namespace {

// Exact quarter turns: (x, y) goes to (H-1-y, x) turned right, to (y, W-1-x) turned left and
// to (W-1-x, H-1-y) turned down. QTransform::rotate gives exact sines for multiples of 90
// degrees, and QImage then moves whole pixels without resampling.
QImage turned(const QImage& image, CropRotation rotation) {
    const int degrees = cropRotationDegrees(rotation);
    if (degrees == 0)
        return image;
    QImage source = image;
    // Qt's pixel-moving rotation works on whole bytes; bit-packed pictures go through a
    // byte format first so that they, too, turn without resampling.
    if (source.depth() < 8)
        source =
            source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return source.transformed(QTransform().rotate(degrees));
}

// Rounds to the nearest whole number, halves away from zero; nothing when not finite.
std::optional<double> roundedPixels(double value) {
    const double r = std::round(value);
    if (!std::isfinite(r))
        return std::nullopt;
    return r;
}

} // namespace

std::optional<QByteArray> cropImageNow(const QByteArray& imageBytes, const QRectF& rect,
                                       const QString& rotation) {
    const QImage decoded = PictureDecoder::decodeFirstFrame(imageBytes);
    if (decoded.isNull())
        return std::nullopt;
    const QImage picture = turned(decoded, cropRotationFromName(rotation));
    if (picture.isNull())
        return std::nullopt;

    const double W = picture.width();
    const double H = picture.height();
    const auto x0 = roundedPixels(rect.left() * W);
    const auto y0 = roundedPixels(rect.top() * H);
    const auto w0 = roundedPixels(rect.width() * W);
    const auto h0 = roundedPixels(rect.height() * H);
    if (!x0 || !y0 || !w0 || !h0)
        return std::nullopt;

    // Clamped in this order, the later two against the clamped corner: at least one pixel,
    // never outside the picture.
    const double x = std::clamp(*x0, 0.0, W - 1);
    const double y = std::clamp(*y0, 0.0, H - 1);
    const double w = std::clamp(*w0, 1.0, W - x);
    const double h = std::clamp(*h0, 1.0, H - y);

    const QImage cut =
        picture.copy(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
    if (cut.isNull())
        return std::nullopt;
    return UploadBound::encode(cut);
}

void cropImageFromBytesWithRect(const QByteArray& imageBytes, const QRectF& rect, const QString& rotation,
                                QObject* context, CropCompletion done) {
    if (!context || !done)
        return;
    // The watcher belongs to the context: when the context goes first, the watcher goes with
    // it and the finished work reaches nobody.
    auto* watcher = new QFutureWatcher<std::optional<QByteArray>>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)] {
        const std::optional<QByteArray> result = watcher->result();
        watcher->deleteLater();
        done(result);
    });
    watcher->setFuture(QtConcurrent::run(cropImageNow, imageBytes, rect, rotation));
}

} // namespace scanvo
