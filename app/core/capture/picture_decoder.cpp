#include "core/capture/picture_decoder.h"

#include "platform/bounded_picture_reader.h"

namespace scanvo {

QImage PictureDecoder::decodeFirstFrame(const QByteArray& bytes) {
    return BoundedPictureReader::read(bytes, maxDecodedBytes, /*autoTransform=*/true).image;
}

} // namespace scanvo
