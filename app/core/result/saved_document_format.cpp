#include "core/result/saved_document_format.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace scanvo {

namespace {

constexpr SavedDocumentFormat kFormats[] = {SavedDocumentFormat::Word, SavedDocumentFormat::OpenDocument,
                                            SavedDocumentFormat::PlainText};

} // namespace

QString savedDocumentExtension(SavedDocumentFormat format) {
    switch (format) {
    case SavedDocumentFormat::Word:
        return u"docx"_s;
    case SavedDocumentFormat::OpenDocument:
        return u"odt"_s;
    case SavedDocumentFormat::PlainText:
        break;
    }
    return u"txt"_s;
}

QString savedDocumentFilter(SavedDocumentFormat format) {
    switch (format) {
    case SavedDocumentFormat::Word:
        return u"سند Word (*.docx)"_s;
    case SavedDocumentFormat::OpenDocument:
        return u"سند OpenDocument (*.odt)"_s;
    case SavedDocumentFormat::PlainText:
        break;
    }
    return u"متن ساده (*.txt)"_s;
}

QStringList savedDocumentFilters() {
    QStringList filters;
    for (SavedDocumentFormat format : kFormats)
        filters << savedDocumentFilter(format);
    return filters;
}

SavedDocumentFormat savedDocumentFormatOfFilter(const QString& filter) {
    for (SavedDocumentFormat format : kFormats) {
        if (filter == savedDocumentFilter(format))
            return format;
    }
    return SavedDocumentFormat::Word;
}

std::optional<SavedDocumentFormat> savedDocumentFormatOfName(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (SavedDocumentFormat format : kFormats) {
        if (suffix == savedDocumentExtension(format))
            return format;
    }
    return std::nullopt;
}

QString savedDocumentName(const QString& chosenPath, SavedDocumentFormat filterFormat) {
    if (savedDocumentFormatOfName(chosenPath))
        return chosenPath;
    return chosenPath + u'.' + savedDocumentExtension(filterFormat);
}

} // namespace scanvo
