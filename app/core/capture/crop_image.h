#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace scanvo {

using CropCompletion = std::function<void(std::optional<QByteArray>)>;

// Turns the picked picture by the rotation named on the crop page, cuts out `rect`
// (fractions of the turned picture: left, top, right, bottom) and encodes the cut as PNG.
// The work runs on Qt's thread pool; `done` is called later on the context's thread with
// the PNG bytes, or with nothing when anything fails, and not at all once the context has
// gone. The cut keeps the full resolution of the picture up to what the gateway takes and
// needs (UploadBound); a larger one is scaled down to that.
void cropImageFromBytesWithRect(const QByteArray& imageBytes, const QRectF& rect, const QString& rotation,
                                QObject* context, CropCompletion done);

// The same work, done in the calling thread.
std::optional<QByteArray> cropImageNow(const QByteArray& imageBytes, const QRectF& rect,
                                       const QString& rotation);

} // namespace scanvo
