#include "ui/toolkit/themes.h"

namespace scanvo {

const ThemeData& lightTheme() {
    static const ThemeData theme = [] {
        ThemeData t;
        t.brightness = ThemeData::Brightness::Light;
        t.fontFamily = QStringLiteral("YekanBakh");
        t.primary = QColor(0xFF2196F3);
        t.background = QColor(0xFFF0F4F9);
        t.bodyLarge = QColor(0xFF000000);
        t.bodyMedium = QColor(0, 0, 0, 0xDD); // black at 87 %
        t.navigationBackground = QColor(0xFFFCFCFC);
        t.navigationSelected = QColor(0xFF111827);
        t.navigationUnselected = QColor(0xFF9E9E9E);
        t.card = QColor(0xFFFFFFFF);
        t.cardShadow = QColor(0xDA, 0xDA, 0xDA, 64);
        return t;
    }();
    return theme;
}

const ThemeData& darkTheme() {
    static const ThemeData theme = [] {
        ThemeData t;
        t.brightness = ThemeData::Brightness::Dark;
        t.fontFamily = QStringLiteral("YekanBakh");
        t.primary = QColor(0xFF009688);
        t.background = QColor(0xFF141718);
        t.bodyLarge = QColor(0xFFFFFFFF);
        t.bodyMedium = QColor(255, 255, 255, 0xB3); // white at 70 %
        t.navigationBackground = QColor(0xFF151718);
        t.navigationSelected = QColor(0xFFFFFFFF);
        t.navigationUnselected = QColor(0xFF9E9E9E);
        t.card = QColor(0xFF232627);
        t.cardShadow = QColor(0xDA, 0xDA, 0xDA, 64);
        return t;
    }();
    return theme;
}

} // namespace scanvo
