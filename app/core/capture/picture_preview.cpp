#include "core/capture/picture_preview.h"

#include "core/capture/picture_decoder.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace scanvo {

QImage picturePreviewNow(const QByteArray& imageBytes, int maxSide) {
    const QImage picture = PictureDecoder::decodeFirstFrame(imageBytes);
    if (picture.isNull() || (picture.width() <= maxSide && picture.height() <= maxSide))
        return picture;
    return picture.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void loadPicturePreview(const QByteArray& imageBytes, int maxSide, QObject* context,
                        std::function<void(QImage)> done) {
    if (!context || !done)
        return;
    auto* watcher = new QFutureWatcher<QImage>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)] {
        const QImage picture = watcher->result();
        watcher->deleteLater();
        done(picture);
    });
    watcher->setFuture(QtConcurrent::run(picturePreviewNow, imageBytes, maxSide));
}

} // namespace scanvo
