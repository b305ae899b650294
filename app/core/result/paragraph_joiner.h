#pragma once

#include <QString>

namespace scanvo {

// How the result screen lays out the recognised lines.
enum class LineBreaks {
    AsRecognised, // every line break as the recognition gave it
    AsParagraphs, // the lines of one paragraph joined, for text that flows on elsewhere
};

// The recognised text as paragraphs: the lines of one paragraph joined with one space. A
// break stays after a blank line, after a line that ends with a sentence mark (. ! ? ؟ or
// the colon, also inside closing quotes or brackets) and after a short line (one that ends
// a paragraph before the right edge); a Latin word cut by a hyphen at a line end is joined
// whole. Line breaks come out as "\n"; spaces at the ends of the joined lines go.
QString joinParagraphs(const QString& text);

// The text as the screen shows it in `mode`.
QString textWithLineBreaks(const QString& text, LineBreaks mode);

} // namespace scanvo
