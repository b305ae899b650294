#pragma once

#include "ocr/pix_ptr.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace scanvo::gateway {

struct DecodedPicture {
    ocr::PixPtr pix; // null when the picture cannot be used; `error` says why
    int width = 0;   // as the file declares it
    int height = 0;
    int reduction = 1; // the picture was decoded at 1 / reduction of its size
    std::string error;
};

// Decodes an uploaded picture into at most `maxPixels` pixels. A picture within that is decoded
// as it is; a larger one is scaled down while it is decoded, so that its full size never sits
// in memory: PNG (what the app uploads) by whole factors, row by row, JPEG by the decoder's own
// 1/2, 1/4 or 1/8. Other formats, and interlaced PNG, are refused when they are larger.
// `maxDeclaredPixels` bounds what the file may declare at all.
DecodedPicture decodePicture(const unsigned char* bytes, std::size_t size, std::uint64_t maxPixels,
                             std::uint64_t maxDeclaredPixels);

} // namespace scanvo::gateway
