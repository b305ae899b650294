#include "core/capture/picture_decoder.h"

#include <QBuffer>
#include <QImageReader>

#include <mutex>

namespace scanvo {

void PictureDecoder::raiseAllocationLimit() {
    // The limit is process-wide in Qt; set it once, before the first decode on any thread.
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(allocationLimitMb); });
}

QImage PictureDecoder::decodeFirstFrame(const QByteArray& bytes) {
    raiseAllocationLimit();
    if (bytes.isEmpty())
        return {};
    QByteArray data = bytes; // shares the bytes; QBuffer wants a non-const array
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    return image;
}

} // namespace scanvo
