#pragma once

#include <QList>
#include <QString>

namespace scanvo {

// One occurrence of the query in the text, in UTF-16 code units of the text itself. Its
// length can differ from the query's when lower-casing changes lengths (U+0130 lower-cases
// to two code units).
struct TextMatch {
    qsizetype start = 0;
    qsizetype length = 0;

    qsizetype end() const { return start + length; }
    bool operator==(const TextMatch&) const = default;
};

// The occurrences of `query` in `text`, compared in lower case, in ascending order and never
// overlapping: the scan goes on after the end of each occurrence, so in "aaa" the query "aa"
// is found once, at 0. An occurrence is taken only when it covers whole characters of
// `text`, so every match cuts the text at character boundaries. An empty query finds nothing.
QList<TextMatch> findMatches(const QString& text, const QString& query);

} // namespace scanvo
