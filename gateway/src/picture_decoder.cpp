#include "picture_decoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace scanvo::gateway {

namespace {

std::uint64_t pixelsAt(int width, int height, int reduction) {
    const auto w = static_cast<std::uint64_t>((width + reduction - 1) / reduction);
    const auto h = static_cast<std::uint64_t>((height + reduction - 1) / reduction);
    return w * h;
}

struct MemoryReader {
    const unsigned char* data;
    std::size_t size;
    std::size_t at = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->at)
        png_error(png, "the picture ends early");
    std::memcpy(out, reader->data + reader->at, length);
    reader->at += length;
}

void ignoreWarning(png_structp, png_const_charp) {}

// Reads the PNG one row at a time and averages each square of reduction × reduction pixels
// into one, so that memory holds the small picture and a row of sums only. Grey pictures give
// an 8-bit Pix, all others a 32-bit RGB one (transparency dropped, as a full decode reads it).
ocr::PixPtr reducePng(const unsigned char* bytes, std::size_t size, int reduction, std::string& error) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return nullptr;
    }
    MemoryReader reader{bytes, size};
    // What changes after setjmp lives on the heap, not in this frame, so that it is still
    // known when libpng's error exit jumps back.
    struct Work {
        std::vector<png_byte> row;
        std::vector<std::uint32_t> sums;
        Pix* reduced = nullptr;
    };
    const auto work = std::make_unique<Work>();
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        pixDestroy(&work->reduced);
        error = "the picture could not be decoded";
        return nullptr;
    }
    png_set_read_fn(png, &reader, readFromMemory);
    png_read_info(png, info);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        png_error(png, "interlaced");
    const int colourType = png_get_color_type(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_strip_alpha(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_expand_gray_1_2_4_to_8(png);
    png_read_update_info(png, info);
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    const int channels = png_get_channels(png, info); // 1 (grey) or 3 (RGB) after the above
    if (channels != 1 && channels != 3)
        png_error(png, "unexpected channels");
    const int outWidth = (width + reduction - 1) / reduction;
    const int outHeight = (height + reduction - 1) / reduction;
    work->reduced = pixCreate(outWidth, outHeight, channels == 1 ? 8 : 32);
    if (!work->reduced)
        png_error(png, "out of memory");
    std::vector<png_byte>& row = work->row;
    std::vector<std::uint32_t>& sums = work->sums;
    row.resize(png_get_rowbytes(png, info));
    sums.assign(static_cast<std::size_t>(outWidth) * 3, 0);
    l_uint32* data = pixGetData(work->reduced);
    const l_int32 wordsPerLine = pixGetWpl(work->reduced);
    for (int y = 0; y < height; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                sums[static_cast<std::size_t>(x / reduction) * 3 + c] +=
                    row[static_cast<std::size_t>(x) * channels + c];
        const bool blockEnds = (y + 1) % reduction == 0 || y + 1 == height;
        if (!blockEnds)
            continue;
        const int rows = y % reduction + 1;
        l_uint32* line = data + static_cast<std::size_t>(y / reduction) * wordsPerLine;
        for (int outX = 0; outX < outWidth; ++outX) {
            const int columns = std::min(reduction, width - outX * reduction);
            const std::uint32_t count = static_cast<std::uint32_t>(rows * columns);
            const std::uint32_t* sum = &sums[static_cast<std::size_t>(outX) * 3];
            if (channels == 1)
                SET_DATA_BYTE(line, outX, (sum[0] + count / 2) / count);
            else
                composeRGBPixel(static_cast<l_int32>((sum[0] + count / 2) / count),
                                static_cast<l_int32>((sum[1] + count / 2) / count),
                                static_cast<l_int32>((sum[2] + count / 2) / count), line + outX);
        }
        std::fill(sums.begin(), sums.end(), 0);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return ocr::PixPtr(std::exchange(work->reduced, nullptr));
}

} // namespace

DecodedPicture decodePicture(const unsigned char* bytes, std::size_t size, std::uint64_t maxPixels,
                             std::uint64_t maxDeclaredPixels) {
    DecodedPicture picture;
    // The size is read from the header, so that a small file cannot make us decode a picture
    // of unbounded dimensions.
    l_int32 format = 0, width = 0, height = 0, bps = 0, spp = 0, colormap = 0;
    if (!bytes || size == 0 ||
        pixReadHeaderMem(bytes, size, &format, &width, &height, &bps, &spp, &colormap) != 0 || width <= 0 ||
        height <= 0) {
        picture.error = "not a picture";
        return picture;
    }
    picture.width = width;
    picture.height = height;
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > maxDeclaredPixels) {
        picture.error = "too many pixels";
        return picture;
    }
    maxPixels = std::max<std::uint64_t>(1, maxPixels);
    int reduction = 1;
    while (pixelsAt(width, height, reduction) > maxPixels)
        ++reduction;
    if (reduction == 1) {
        picture.pix.reset(pixReadMem(bytes, size));
    } else if (format == IFF_PNG) {
        picture.pix = reducePng(bytes, size, reduction, picture.error);
    } else if (format == IFF_JFIF_JPEG && reduction <= 8) {
        // libjpeg scales by 1/2, 1/4 and 1/8 while it decodes.
        reduction = reduction <= 2 ? 2 : reduction <= 4 ? 4 : 8;
        l_int32 warnings = 0;
        picture.pix.reset(pixReadMemJpeg(bytes, size, 0, reduction, &warnings, 0));
    } else {
        picture.error = "too many pixels to decode within the memory budget";
        return picture;
    }
    picture.reduction = reduction;
    if (!picture.pix && picture.error.empty())
        picture.error = "the picture could not be decoded";
    return picture;
}

} // namespace scanvo::gateway
