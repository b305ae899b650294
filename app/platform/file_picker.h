#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace scanvo {

struct PickedFile {
    QString fileName; // without folder
    QString path;     // where its bytes can be read
};

// Where the user chose to save a file, and the filter chosen with it.
struct SaveTarget {
    QString path;
    QString filter;
};

// The system's open-file dialog for one image ("Images": the nine extensions below, offered
// with PDF documents too), and its save dialog.
class FilePicker {
public:
    virtual ~FilePicker() = default;
    // Completes on the context's thread with the chosen file, or nothing when cancelled.
    virtual void pickImage(QObject* context, std::function<void(std::optional<PickedFile>)> done) = 0;
    // Asks where to save, offering `suggestedName` in `folder` and the filters (the first one
    // chosen); completes on the context's thread with the choice, or nothing when cancelled.
    virtual void pickSaveTarget(QObject* context, const QString& folder, const QString& suggestedName,
                                const QStringList& filters,
                                std::function<void(std::optional<SaveTarget>)> done) = 0;

    // Documents whose pages can be picked like pictures.
    static QStringList documentExtensions() { return {QStringLiteral("pdf")}; }

    static QStringList imageExtensions() {
        return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                QStringLiteral("bmp"), QStringLiteral("webp"), QStringLiteral("gif"),
                QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("apng")};
    }
};

} // namespace scanvo
