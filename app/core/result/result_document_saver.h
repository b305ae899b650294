#pragma once

#include "core/result/saved_document_format.h"

#include <QByteArray>
#include <QString>

namespace scanvo {

// Writes the result text to a file in one of the saved formats.
class ResultDocumentSaver {
public:
    // The file's bytes: .docx and .odt made by their writers, .txt the text as UTF-8.
    static QByteArray encode(SavedDocumentFormat format, const QString& text);

    // Writes the whole file or nothing: a file already there is replaced only once the new one
    // is complete. False, with the system's reason in `error`, when it cannot be written.
    static bool save(const QString& path, SavedDocumentFormat format, const QString& text, QString* error);
};

} // namespace scanvo
