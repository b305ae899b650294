#pragma once

#include "core/common/result.h"

#include <QByteArray>
#include <QString>

namespace scanvo {

// The thumbnail kept with a conversion record: the picture turned upright by its EXIF
// orientation, resized to exactly 50 x 50 by nearest neighbour (target column x takes source
// column floor(x * width / 50), rows likewise), PNG at zlib level 6, as Base64 text.
// Fails with "Unable to decode image" when the bytes are not a picture.
Result<QString> convertUint8ListToBase64(const QByteArray& imageBytes);

} // namespace scanvo
