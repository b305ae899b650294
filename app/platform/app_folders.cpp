#include "platform/app_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace scanvo {

namespace {
const QString folderName = QStringLiteral("RaznuScanvo");
}

QString appConfigFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(folderName);
}

QString appDataFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(folderName);
}

} // namespace scanvo
