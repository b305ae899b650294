#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QFrame;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QToolButton;
class QWidget;

// Small builders of the pieces the screens are made of, so that each look is written once.
namespace scanvo::build {

// A rounded card of the theme (the style sheet's QFrame[card="true"]).
QFrame* card(QWidget* parent);

// A card that says work is running: an hourglass beside `text`, for a modal dialog over the
// window while the work runs. The card is named `name`, the text `textName`.
QFrame* busyCard(const QString& text, const QString& name, const QString& textName);

// A label in a size and weight of its own, in `colour` or the palette's text colour. A font and
// a palette, not a style sheet: the label costs no style pass of its own.
QLabel* label(const QString& text, int pixelSize, QFont::Weight weight, QWidget* parent);
QLabel* label(const QString& text, int pixelSize, QFont::Weight weight, const QColor& colour,
              QWidget* parent);

// A line one pixel thick across its parent's layout: horizontal, or vertical between cells.
QFrame* separator(Qt::Orientation orientation, const QColor& colour, QWidget* parent);

// A frameless area that scrolls its content up and down, the content as wide as the area.
QScrollArea* verticalScrollArea(QWidget* parent);

// A flat button that shows a Material icon and points at what it does.
QToolButton* iconButton(const QString& icon, const QColor& colour, int size, QWidget* parent);

// The title bar of a page that covers the screen: a back arrow that closes `page` in its
// navigator, the bold title in the middle, and opposite the arrow a space as wide, so the
// title stays centred. The arrow is named `backName`, the title `titleName`.
QHBoxLayout* pageTitleBar(QWidget* page, const QString& title, const QString& backName,
                          const QString& titleName);

} // namespace scanvo::build
