#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace scanvo {

// What is uploaded of a cut picture. The gateway refuses bodies over 64 MiB and pictures over
// 100 Mpx, and reads text no better from more pixels than `maxPixels`: bench/capture measures
// pages drawn at 600 dpi (34.8 Mpx) read whole and scaled down to this bound (its README has
// the figures: no worse at the bound).
struct UploadBound {
    static constexpr qint64 maxPixels = 24'000'000;
    // The PNG, with room for the rest of the multipart body under the gateway's 64 MiB.
    static constexpr qint64 maxBytes = qint64(48) << 20;

    // `cut` as PNG: scaled down (aspect kept) to at most `pixels`, then further while the
    // PNG is over `bytes`. Absent when it cannot be made to fit (or encoded).
    static std::optional<QByteArray> encode(const QImage& cut, qint64 pixels = maxPixels,
                                            qint64 bytes = maxBytes);
};

} // namespace scanvo
