#pragma once

#include <QString>

namespace scanvo {

// The counts the result screen shows for the text as it now stands.
struct TextStatistics {
    qsizetype characters = 0; // UTF-16 code units, every one counted
    qsizetype words = 0;
    qsizetype paragraphs = 0;

    static TextStatistics of(const QString& text);
};

// Whitespace as word splitting knows it. The zero-width non-joiner (U+200C) joins the parts
// of one Persian word and is therefore not whitespace; U+0085 is not in the set either.
bool isWordSeparator(QChar c);

// Pieces left after splitting at runs of whitespace, ignoring empty pieces.
qsizetype wordCount(const QString& text);

// Lines (split at "\n") that hold anything besides whitespace.
qsizetype paragraphCount(const QString& text);

} // namespace scanvo
