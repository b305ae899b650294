#include "core/result/result_document_saver.h"

#include "core/result/docx_writer.h"
#include "core/result/odt_writer.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace scanvo {

QByteArray ResultDocumentSaver::encode(SavedDocumentFormat format, const QString& text) {
    switch (format) {
    case SavedDocumentFormat::Word:
        return DocxWriter::write(text);
    case SavedDocumentFormat::OpenDocument:
        return OdtWriter::write(text);
    case SavedDocumentFormat::PlainText:
        break;
    }
    return text.toUtf8();
}

bool ResultDocumentSaver::save(const QString& path, SavedDocumentFormat format, const QString& text,
                               QString* error) {
    const QByteArray bytes = encode(format, text);
    if (bytes.isEmpty() && format != SavedDocumentFormat::PlainText) {
        if (error)
            *error = u"the document could not be made"_s;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace scanvo
