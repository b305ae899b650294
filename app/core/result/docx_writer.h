#pragma once

#include <QByteArray>
#include <QString>

namespace scanvo {

// The recognised text as a Word document (.docx): one paragraph per line, right to left with
// right-to-left runs where the line is Persian, Latin runs left to right, in a Persian font.
class DocxWriter {
public:
    // The font the document names for every script; Word substitutes one that has the letters
    // where it is not installed.
    static QString fontFamily() { return QStringLiteral("Vazirmatn"); }

    // The whole file; empty when the container could not be made.
    static QByteArray write(const QString& text);
};

} // namespace scanvo
