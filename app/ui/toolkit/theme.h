#pragma once

#include "ui/toolkit/theme_colours.h"
#include "ui/toolkit/theme_data.h"

#include <QPalette>
#include <QString>

class QApplication;
class QWidget;

namespace scanvo {

// The theme in force. The root fixes the mode to light: apply() sets the style, the palette
// and the one style sheet explicitly, so a dark system appearance changes nothing.
//
// The style sheet knows these properties (set them with setProperty before showing):
//   QPushButton  variant = "filled" | "outlined" | "text", tone = "danger" | "success" | "muted"
//   QFrame       card = true (a rounded white card)
// and the pieces below, which a widget takes with setPiece.
class Theme {
public:
    enum class Piece {
        Clear,         // no background of its own (a tool button: no border either)
        CardList,      // a list of cards: no background, 12 px above and below
        Chip,          // a rounded chip button in the accent colour
        ChipOn,        // the chip filled, for the state that is on
        Counter,       // a label on a wash of the accent colour
        Inset,         // a text box sunk into its card
        Banner,        // a card on a soft gradient
        WarningBox,    // a red box around a warning
        Link,          // a flat button that reads as a web link
        InlineLink,    // a text button in a line of text, underlined
        Choice,        // a flat row of a list of choices, shaded under the pointer
        NavigationBar, // the bottom bar with its edge above
        AccentBar,     // a thin bar in the primary colour
        IconDisc,      // a 52 px disc of the primary colour behind an icon
        CornerBadge,   // a small badge in a card's top-left corner
        Sheet,         // a bottom sheet, rounded at the top
        SheetHandle,   // the handle at the top of a bottom sheet
    };
    // Gives `widget` the piece; one that is already polished is styled again at once.
    static void setPiece(QWidget* widget, Piece piece);

    static const ThemeData& current();
    static void apply(QApplication& app, const ThemeData& theme);

    static QPalette palette(const ThemeData& theme);
    static QString styleSheet(const ThemeData& theme);
    // A colour as the style sheet writes it.
    static QString css(const QColor& colour);

    // Colours the dialogs and buttons share.
    static QColor danger() { return colours::red500; }
    static QColor success() { return colours::green500; }
    static QColor muted() { return colours::grey600; }
};

} // namespace scanvo
