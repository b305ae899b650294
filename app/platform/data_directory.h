#pragma once

#include <QString>

namespace scanvo {

// The folder "data" that holds the application library, its assets and its settings file:
// $SCANVO_DATA_DIR when set (tests, previews), else the folder of the loaded library.
QString dataDirectory();

// The file of an asset, by the name the screens give it ("lib/assets/images/logo.png",
// "fonts/Vazirmatn-Regular.ttf", ".env"): the "lib/assets/" prefix is dropped and the rest
// is looked up under data/assets/.
QString assetPath(const QString& name);

} // namespace scanvo
