#pragma once

#include <QByteArray>
#include <QImage>

#include <functional>

class QObject;

namespace scanvo {

// Decodes a picked picture for display on the crop page, on Qt's thread pool: the same
// decoder and frame as the crop function, scaled down (keeping its shape) so that its longer
// side is at most `maxSide`, which keeps painting and turning it cheap on the UI thread.
// `done` runs later on the context's thread with the picture, or a null image when the
// bytes are not a picture; not at all once the context has gone.
void loadPicturePreview(const QByteArray& imageBytes, int maxSide, QObject* context,
                        std::function<void(QImage)> done);

QImage picturePreviewNow(const QByteArray& imageBytes, int maxSide);

} // namespace scanvo
