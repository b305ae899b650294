#pragma once

#include <leptonica/allheaders.h>

#include <memory>

namespace scanvo::ocr {

struct PixDeleter {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};
// Leptonica pictures are reference-counted C objects; this owns one reference.
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

} // namespace scanvo::ocr
