#pragma once

#include "core/result/text_run.h"
#include "ui/toolkit/theme_colours.h"

#include <QColor>
#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>

namespace scanvo {

// The body text of the result screen and the looks of the search's runs.
struct ResultTextStyle {
    static constexpr int fontPixelSize = 15;
    static constexpr int lineHeightPercent = 160;
    static QColor textColour() { return colours::ink; }
    static QColor accentBlue() { return colours::accentBlue; }
    static QColor otherMatchBackground() { return colours::accentBlueMatch; }

    static QFont bodyFont();
    static QTextCharFormat format(RunStyle style);
    // Line height 1.6, justified, right to left.
    static QTextBlockFormat blockFormat();
};

} // namespace scanvo
