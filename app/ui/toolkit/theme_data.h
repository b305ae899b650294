#pragma once

#include <QColor>
#include <QString>

namespace scanvo {

// The colours and font of one theme, as data. The style sheet and palette of the whole
// application are made from it (theme.h).
struct ThemeData {
    enum class Brightness { Light, Dark };

    Brightness brightness = Brightness::Light;
    QString fontFamily = QStringLiteral("YekanBakh");
    QColor primary = QColor(0xFF2196F3);
    QColor background = QColor(0xFFF0F4F9);
    QColor bodyLarge = QColor(0xFF000000);
    QColor bodyMedium = QColor(0, 0, 0, 0xDD);
    QColor navigationBackground = QColor(0xFFFCFCFC);
    QColor navigationSelected = QColor(0xFF111827);
    QColor navigationUnselected = QColor(0xFF9E9E9E);
    QColor card = QColor(0xFFFFFFFF);
    QColor cardShadow = QColor(0xDA, 0xDA, 0xDA, 64);
};

} // namespace scanvo
