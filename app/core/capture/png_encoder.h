#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace scanvo {

// PNG export of a picture, in memory.
class PngEncoder {
public:
    // `compression` is zlib's level 0 to 9, or -1 for Qt's default.
    static std::optional<QByteArray> encode(const QImage& image, int compression = -1);
};

} // namespace scanvo
