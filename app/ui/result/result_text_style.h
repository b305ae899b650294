#pragma once

#include "core/result/text_run.h"

#include <QColor>
#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>

namespace scanvo {

// The body text of the result screen and the looks of the search's runs.
struct ResultTextStyle {
    static constexpr int fontPixelSize = 15;
    static constexpr int lineHeightPercent = 160;
    static QColor textColour() { return QColor(0x1D, 0x1D, 0x1F); }
    static QColor accentBlue() { return QColor(0x00, 0x7A, 0xFF); }
    static QColor otherMatchBackground() { return QColor(0x00, 0x7A, 0xFF, 76); }

    static QFont bodyFont();
    static QTextCharFormat format(RunStyle style);
    // Line height 1.6, justified, right to left.
    static QTextBlockFormat blockFormat();
};

} // namespace scanvo
