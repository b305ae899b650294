#include "platform/standard_documents_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace scanvo {

std::optional<QString> StandardDocumentsFolder::path() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents))
        return documents;
    const QString home = QDir::homePath();
    if (!home.isEmpty() && QDir(home).exists())
        return home;
    return std::nullopt;
}

} // namespace scanvo
