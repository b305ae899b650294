#pragma once

#include "ocr/pix_ptr.h"

#include <cstdint>

namespace scanvo::ocr {

// What is done to a picture before the engine reads it, one switch per step.
struct PreparationSteps {
    bool grey = true;            // one grey channel: colour only adds noise to the engine's own threshold
    bool scaleToTextSize = true; // scale so that the measured x-height becomes targetXHeight
    bool deskew = true;          // straighten tilts between minSkewDegrees and maxSkewDegrees
    bool evenLight = true;       // flatten the light where the background brightness varies
    bool binarise = true;        // and then threshold that page to black and white

    double targetXHeight = 18.0; // pixels; where the engine's models read best on the test pages
    double minScale = 0.5;
    double maxScale = 4.0;
    int fixedScalePercent = 0;   // other than 0: this scale instead of the measured one
    double minSkewDegrees = 1.5; // smaller tilts the engine follows by itself, better than a rotation
    double maxSkewDegrees = 5.0;
    // The corners a turn brings in painted as the page's common grey, not white (page_preparer.cpp).
    bool fillTurnedCorners = true;
    // How sure the tilt search must be (Leptonica's confidence, a ratio of its scores). Over 1:
    // the perspective of a photograph of small text keeps it at 1-3, and a bar of 3 left tilts
    // of 2-3 degrees, at which the engine misreads whole lines.
    double minSkewConfidence = 1.0;
    std::int64_t maxPreparedPixels = 60'000'000; // a scale never makes the page larger than this
    // Ink fewer grey levels than this darker than the background is faint (PreparedPage).
    int faintInkContrast = 100;
};

// Another preparation of the same picture, for a second try: the measured scale times
// scaleFactor, thresholding (where the light was evened) on or off, and the light evened even
// where the background is even.
struct PreparationVariant {
    double scaleFactor = 1.0;
    bool binarise = true;
    bool evenLight = false;
};

// What the preparation found, for the log and the benchmark.
struct PreparedPage {
    PixPtr pix;
    double xHeight = 0; // measured, in the original picture; 0 when nothing to measure
    double scale = 1.0;
    double skewDegrees = 0; // the tilt corrected
    int inkContrast = 255;  // grey levels between the common ink and the background, as given
    // The ink is faint (inkContrast under faintInkContrast): a dim photograph, which scans and
    // screens (125 levels or more) never are.
    bool faintInk = false;
    bool lightEvened = false;
    bool binarised = false;
};

class PagePreparer {
public:
    explicit PagePreparer(const PreparationSteps& steps)
        : m_steps(steps) {}

    // Null pix in the result when Leptonica could not handle the picture.
    PreparedPage prepare(Pix* original, const PreparationVariant& variant = {}) const;

    // The picture as the preparation's first step sees it: on white where it is transparent,
    // one grey channel. Null where Leptonica could not convert it.
    static PixPtr opaqueGrey(Pix* original);

    // The median height of the letter-sized ink blobs of a black-on-white binary picture.
    static double measureXHeight(Pix* binary);

private:
    double scaleFor(double xHeight, Pix* grey, double factor) const;

    PreparationSteps m_steps;
};

} // namespace scanvo::ocr
