#include "ui/toolkit/fonts.h"

#include "platform/data_directory.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

namespace scanvo {

int Fonts::registerApplicationFonts() {
    static int registered = -1;
    if (registered >= 0)
        return registered;
    registered = 0;
    const QDir folder(assetPath(QStringLiteral("fonts")));
    const QStringList files =
        folder.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files);
    for (const QString& file : files) {
        if (QFontDatabase::addApplicationFont(folder.filePath(file)) >= 0)
            ++registered;
        else
            qInfo("font not loaded: %s", qUtf8Printable(folder.filePath(file)));
    }
    if (registered == 0)
        qInfo("no font files in %s: texts are drawn with the system's font", qUtf8Printable(folder.path()));
    QFont::insertSubstitution(family(), drawnWith());
    return registered;
}

void Fonts::scale(QFont& font, double factor) {
    if (font.pixelSize() > 0)
        font.setPixelSize(qRound(font.pixelSize() * factor));
    else
        font.setPointSizeF(font.pointSizeF() * factor);
}

} // namespace scanvo
