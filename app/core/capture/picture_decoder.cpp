#include "core/capture/picture_decoder.h"

#include "core/images/bounded_picture_reader.h"

namespace scanvo {

QImage PictureDecoder::decodeFirstFrame(const QByteArray& bytes) {
    Result<QImage, BoundedPictureReader::Failure> decoded =
        BoundedPictureReader::read(bytes, maxDecodedBytes, /*autoTransform=*/true);
    return decoded.ok() ? std::move(decoded).value() : QImage();
}

} // namespace scanvo
