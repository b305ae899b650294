#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace scanvo {

// The forms the result text is saved in.
enum class SavedDocumentFormat { Word, OpenDocument, PlainText };

// The save dialog's filters, Word first (the one chosen unless the user picks another).
QStringList savedDocumentFilters();
SavedDocumentFormat savedDocumentFormatOfFilter(const QString& filter);
QString savedDocumentFilter(SavedDocumentFormat format);
QString savedDocumentExtension(SavedDocumentFormat format); // without the dot

// The format a file name asks for by its extension (any case), if it names one of ours.
std::optional<SavedDocumentFormat> savedDocumentFormatOfName(const QString& fileName);

// The name the file is saved under: as chosen when its extension names a format, else with
// the chosen filter's extension added.
QString savedDocumentName(const QString& chosenPath, SavedDocumentFormat filterFormat);

} // namespace scanvo
