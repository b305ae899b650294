#pragma once

#include <QString>

namespace scanvo {

// The result screen keeps one line-ending form, line feeds, for the match positions, the view
// and the editor alike: a text document and an editor count "\r\n" as one break, so positions
// in a text that keeps it would drift by one at every line. Copying gives the text back in the
// form it came in.
namespace line_endings {

// "\r\n" and a lone "\r" become "\n".
QString toLineFeeds(const QString& text);

// `text` (line feeds only) in the form of `original`: `original` itself while the text is still
// what it holds, else with "\r\n" breaks when `original` had them.
QString inFormOf(const QString& text, const QString& original);

} // namespace line_endings

} // namespace scanvo
