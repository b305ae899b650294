#pragma once

#include "ui/toolkit/theme_colours.h"
#include "ui/toolkit/theme_data.h"

#include <QPalette>
#include <QString>

class QApplication;

namespace scanvo {

// The theme in force. The root fixes the mode to light: apply() sets the style, the palette
// and the one style sheet explicitly, so a dark system appearance changes nothing.
//
// The style sheet knows these properties (set them with setProperty before showing):
//   QPushButton  variant = "filled" | "outlined" | "text", tone = "danger" | "success" | "muted"
//   QFrame       card = true (a rounded white card)
class Theme {
public:
    static const ThemeData& current();
    static void apply(QApplication& app, const ThemeData& theme);

    static QPalette palette(const ThemeData& theme);
    static QString styleSheet(const ThemeData& theme);

    // Colours the dialogs and buttons share.
    static QColor danger() { return colours::red500; }
    static QColor success() { return colours::green500; }
    static QColor muted() { return colours::grey600; }
};

} // namespace scanvo
