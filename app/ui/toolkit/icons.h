#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace scanvo {

enum class IconStyle { Filled, Outlined };

// Material icons by name ("wifi_off", "autorenew", "content_copy"), drawn in one colour, and
// SVG assets tinted the same way (source-in: the picture's shape in the colour, its own
// colours dropped). Sizes are logical pixels; the pixmaps carry the screen's pixel ratio.
// An unknown name gives a null pixmap and one diagnostic line.
class Icons {
public:
    static QPixmap material(const QString& name, const QColor& colour, int size,
                            IconStyle style = IconStyle::Filled);
    static QIcon materialIcon(const QString& name, const QColor& colour, int size,
                              IconStyle style = IconStyle::Filled);
    // `asset` as the screens name it ("lib/assets/images/icons/home_filled.svg").
    static QPixmap tintedSvg(const QString& asset, const QColor& colour, const QSize& size);
    // An SVG asset in its own colours.
    static QPixmap svg(const QString& asset, const QSize& size);
    // The file a Material icon is read from.
    static QString materialPath(const QString& name, IconStyle style = IconStyle::Filled);
};

} // namespace scanvo
