#include "ocr/page_preparer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace scanvo::ocr {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr l_int32 kMinInkContrast = 60;
// A blurred photograph of small thin letters can keep less contrast than kMinInkContrast once its
// light is evened: measured anyway, down to this, at the threshold between its ink and background.
constexpr l_int32 kMinMeasuredContrast = 45;

PixPtr toGrey(Pix* pix) {
    return PixPtr(pixConvertTo8(pix, 0));
}

// Light normalised to an even white background; dark text stays dark whatever the lamp did.
PixPtr evenedLight(Pix* grey) {
    PixPtr normalised(pixBackgroundNormSimple(grey, nullptr, nullptr));
    return normalised ? std::move(normalised) : PixPtr(pixClone(grey));
}

// Black and white at the threshold between the page's ink and its background. A page whose
// darkest common grey is close to its background holds no ink of its own: thresholding it anyway
// would only turn its noise into specks for the engine to read as letters, so it comes out white.
PixPtr binarised(Pix* evenGrey) {
    l_int32 threshold = 0;
    l_int32 ink = 0;
    l_int32 background = 0;
    if (pixSplitDistributionFgBg(evenGrey, 0.1f, 1, &threshold, &ink, &background, nullptr) != 0)
        return PixPtr(pixThresholdToBinary(evenGrey, 160));
    if (background - ink < kMinInkContrast)
        return PixPtr(pixThresholdToBinary(evenGrey, 0));
    // Otsu's threshold tile by tile read the photographed pages better than the one above.
    Pix* binary = nullptr;
    if (pixOtsuAdaptiveThreshold(evenGrey, 2000, 2000, 0, 0, 0.0f, nullptr, &binary) != 0 || !binary)
        return PixPtr(pixThresholdToBinary(evenGrey, threshold));
    return PixPtr(binary);
}

// The page turned by `degrees`, the corners the turn brings in painted as the page's common grey.
// White corners beside the grey of a page whose light was evened (its background comes out at
// 200) are the brightest part of the page: a threshold between them and the background makes the
// whole page ink, or the whole page white, and the engine finds no line in it.
PixPtr turned(Pix* page, double degrees, bool fillCorners) {
    const l_float32 radians = static_cast<l_float32>(degrees * kPi / 180.0);
    PixPtr straight(pixRotate(page, radians, L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0));
    l_uint32 background = 255;
    if (!straight || !fillCorners || pixGetDepth(page) != 8 ||
        pixGetRankValue(page, 2, 0.5f, &background) != 0 || background >= 250)
        return straight;
    // The page's own area, white, turned the same way: what comes out black was brought in.
    PixPtr inside(pixCreate(pixGetWidth(page), pixGetHeight(page), 8));
    if (!inside)
        return straight;
    pixSetAll(inside.get());
    PixPtr turnedInside(pixRotate(inside.get(), radians, L_ROTATE_AREA_MAP, L_BRING_IN_BLACK, 0, 0));
    PixPtr broughtIn(turnedInside ? pixThresholdToBinary(turnedInside.get(), 128) : nullptr);
    if (broughtIn && pixGetWidth(broughtIn.get()) == pixGetWidth(straight.get()) &&
        pixGetHeight(broughtIn.get()) == pixGetHeight(straight.get()))
        pixSetMasked(straight.get(), broughtIn.get(), background);
    return straight;
}

// How much the background brightness changes across the page: the spread of the brightest
// pixel of each tile. A scan or a screenshot has almost none.
double backgroundSpread(Pix* grey) {
    const int width = static_cast<int>(pixGetWidth(grey));
    const int height = static_cast<int>(pixGetHeight(grey));
    const int tiles = 6;
    const int tw = std::max(1, width / tiles);
    const int th = std::max(1, height / tiles);
    std::vector<double> brightest;
    for (int ty = 0; ty + th <= height; ty += th) {
        for (int tx = 0; tx + tw <= width; tx += tw) {
            Box* box = boxCreate(tx, ty, tw, th);
            PixPtr tile(pixClipRectangle(grey, box, nullptr));
            boxDestroy(&box);
            l_float32 value = 0;
            if (tile && pixGetRankValueMasked(tile.get(), nullptr, 0, 0, 2, 0.9f, &value, nullptr) == 0)
                brightest.push_back(value);
        }
    }
    if (brightest.size() < 2)
        return 0;
    const auto [low, high] = std::minmax_element(brightest.begin(), brightest.end());
    return *high - *low;
}

// Grey levels between the page's common ink and its background; 255 where it cannot tell.
int inkContrast(Pix* grey) {
    l_int32 threshold = 0;
    l_int32 ink = 0;
    l_int32 background = 0;
    if (pixSplitDistributionFgBg(grey, 0.1f, 1, &threshold, &ink, &background, nullptr) != 0)
        return 255;
    return background - ink;
}

// The x-height of a page with its light evened, and the binary copy it was measured on. Where
// binarised() finds too little contrast and makes the copy white, the copy is made again at the
// threshold between the ink and the background: unscaled, a photograph of small letters read at
// 17 % errors, scaled to its x-height at 14 %.
double measuredXHeight(Pix* evenGrey, PixPtr& binary) {
    const double xHeight = PagePreparer::measureXHeight(binary.get());
    l_int32 threshold = 0;
    l_int32 ink = 0;
    l_int32 background = 0;
    if (xHeight > 0 ||
        pixSplitDistributionFgBg(evenGrey, 0.1f, 1, &threshold, &ink, &background, nullptr) != 0 ||
        background - ink < kMinMeasuredContrast)
        return xHeight;
    PixPtr again(pixThresholdToBinary(evenGrey, threshold));
    const double measured = PagePreparer::measureXHeight(again.get());
    if (measured > 0)
        binary = std::move(again);
    return measured;
}

} // namespace

PixPtr PagePreparer::opaqueGrey(Pix* original) {
    if (!original)
        return {};
    PixPtr opaque(pixGetSpp(original) == 4 ? pixRemoveAlpha(original) : pixClone(original));
    return opaque ? toGrey(opaque.get()) : PixPtr();
}

double PagePreparer::measureXHeight(Pix* binary) {
    if (!binary || pixGetDepth(binary) != 1)
        return 0;
    Boxa* boxes = pixConnCompBB(binary, 8);
    if (!boxes)
        return 0;
    std::vector<int> heights;
    const int count = boxaGetCount(boxes);
    const int pageHeight = static_cast<int>(pixGetHeight(binary));
    for (int i = 0; i < count; ++i) {
        l_int32 x = 0, y = 0, w = 0, h = 0;
        boxaGetBoxGeometry(boxes, i, &x, &y, &w, &h);
        // Specks, dots and diacritics are below 3 pixels; rules and pictures far above a line.
        if (h >= 3 && w >= 2 && h < pageHeight / 4 && w < 20 * h)
            heights.push_back(h);
    }
    boxaDestroy(&boxes);
    if (heights.size() < 5)
        return 0;
    std::nth_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2),
                     heights.end());
    return heights[heights.size() / 2];
}

double PagePreparer::scaleFor(double xHeight, Pix* grey, double factor) const {
    double scale = 1.0;
    if (m_steps.fixedScalePercent > 0)
        scale = m_steps.fixedScalePercent / 100.0 * factor;
    else if (m_steps.scaleToTextSize && xHeight > 0)
        scale = std::clamp(factor * m_steps.targetXHeight / xHeight, m_steps.minScale, m_steps.maxScale);
    else
        scale = factor;
    const double pixels = double(pixGetWidth(grey)) * double(pixGetHeight(grey));
    if (pixels * scale * scale > double(m_steps.maxPreparedPixels))
        scale = std::sqrt(double(m_steps.maxPreparedPixels) / pixels);
    // Steps of a few percent change nothing the engine sees, and cost a resampling.
    return std::abs(scale - 1.0) < 0.05 ? 1.0 : scale;
}

PreparedPage PagePreparer::prepare(Pix* original, const PreparationVariant& variant) const {
    PreparedPage page;
    const bool anyStep = m_steps.grey || m_steps.scaleToTextSize || m_steps.deskew || m_steps.evenLight ||
                         m_steps.fixedScalePercent > 0 || variant.scaleFactor != 1.0;
    if (!anyStep) {
        page.pix.reset(pixClone(original));
        return page;
    }
    // A picture with an alpha channel is seen as it shows on a white page: the colour under
    // transparent pixels is often black, which would black out the whole page.
    PixPtr opaque(pixGetSpp(original) == 4 ? pixRemoveAlpha(original) : pixClone(original));
    if (!opaque)
        return page;
    original = opaque.get();
    PixPtr grey = toGrey(original);
    if (!grey)
        return page;

    // Measured on a binary copy made with evened light, so that the lamp does not decide.
    PixPtr even = evenedLight(grey.get());
    PixPtr measureCopy = binarised(even.get());
    page.xHeight = measuredXHeight(even.get(), measureCopy);

    page.inkContrast = inkContrast(grey.get());
    page.faintInk = page.inkContrast < m_steps.faintInkContrast;
    page.lightEvened = m_steps.evenLight && (variant.evenLight || backgroundSpread(grey.get()) > 40.0);
    PixPtr work =
        page.lightEvened ? std::move(even) : (m_steps.grey ? std::move(grey) : PixPtr(pixClone(original)));

    page.scale = scaleFor(page.xHeight, work.get(), variant.scaleFactor);
    if (page.scale != 1.0) {
        PixPtr scaled(
            pixScale(work.get(), static_cast<l_float32>(page.scale), static_cast<l_float32>(page.scale)));
        if (scaled)
            work = std::move(scaled);
        else
            page.scale = 1.0;
    }

    if (m_steps.deskew && measureCopy) {
        // Full resolution for small pages: their lines are too thin to be found on a reduced copy.
        const double pixels =
            double(pixGetWidth(measureCopy.get())) * double(pixGetHeight(measureCopy.get()));
        const l_int32 reduction = pixels < 1e6 ? 1 : pixels < 16e6 ? 2 : 4;
        l_float32 angle = 0;
        l_float32 confidence = 0;
        if (pixFindSkewSweepAndSearch(measureCopy.get(), &angle, &confidence, reduction, 1,
                                      static_cast<l_float32>(m_steps.maxSkewDegrees + 1), 1.0f, 0.01f) == 0 &&
            confidence > m_steps.minSkewConfidence && std::abs(angle) >= m_steps.minSkewDegrees &&
            std::abs(angle) <= m_steps.maxSkewDegrees) {
            PixPtr straight = turned(work.get(), angle, m_steps.fillTurnedCorners);
            if (straight) {
                work = std::move(straight);
                page.skewDegrees = angle;
            }
        }
    }

    if (page.lightEvened && m_steps.binarise && variant.binarise) {
        PixPtr binary = binarised(work.get());
        if (binary) {
            work = std::move(binary);
            page.binarised = true;
        }
    }
    page.pix = std::move(work);
    return page;
}

} // namespace scanvo::ocr
