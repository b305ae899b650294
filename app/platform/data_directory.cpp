#include "platform/data_directory.h"

#include <QDir>
#include <QFileInfo>

namespace scanvo {

QString libraryDirectory(); // data_directory_posix.cpp / data_directory_win.cpp

QString dataDirectory() {
    const QString fromEnvironment = qEnvironmentVariable("SCANVO_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    return libraryDirectory();
}

QString assetPath(const QString& name) {
    static const QString prefix = QStringLiteral("lib/assets/");
    const QString relative = name.startsWith(prefix) ? name.mid(prefix.size()) : name;
    return QDir(dataDirectory()).filePath(QStringLiteral("assets/") + relative);
}

} // namespace scanvo
