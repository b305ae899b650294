#pragma once

#include <QFont>
#include <QString>

namespace scanvo {

// The application's font: the screens ask for the family "YekanBakh", which is drawn with
// Vazirmatn (a free Persian font of the same kind) from data/assets/fonts.
class Fonts {
public:
    static QString family() { return QStringLiteral("YekanBakh"); }
    static QString drawnWith() { return QStringLiteral("Vazirmatn"); }
    // Registers every font file of data/assets/fonts (once) and maps the family name; gives
    // how many files were registered. A missing folder writes one diagnostic line.
    static int registerApplicationFonts();
    // Grows (or shrinks) `font` by `factor`: the theme sizes fonts in pixels or in points, and a
    // title keeps the unit its font has.
    static void scale(QFont& font, double factor);
};

} // namespace scanvo
