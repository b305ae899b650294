#include "core/result/text_match.h"

#include <QStringView>

#include <vector>

namespace scanvo {

namespace {

// The lower-cased text and, for every code unit of it, where the character that produced it
// starts in the original text and whether the code unit is the first of that character's
// lower-case form.
struct FoldedText {
    QString text;
    std::vector<qsizetype> origin; // empty when positions map one to one
    std::vector<bool> pieceStart;

    bool identity() const { return origin.empty(); }

    qsizetype originalAt(qsizetype folded, qsizetype originalSize) const {
        if (identity())
            return folded;
        return folded < text.size() ? origin[size_t(folded)] : originalSize;
    }
    bool isBoundary(qsizetype folded, const QString& original) const {
        if (!identity())
            return folded >= text.size() || pieceStart[size_t(folded)];
        // One to one: a boundary unless it falls between the halves of a surrogate pair.
        return folded <= 0 || folded >= original.size() || !original.at(folded).isLowSurrogate() ||
               !original.at(folded - 1).isHighSurrogate();
    }
};

FoldedText fold(const QString& text) {
    FoldedText folded{text.toLower(), {}, {}};
    // Lower-case mappings only ever lengthen a character, so an unchanged length means every
    // code unit stayed where it was.
    if (folded.text.size() == text.size())
        return folded;

    folded.text.clear();
    folded.text.reserve(text.size() + 16);
    folded.origin.reserve(size_t(text.size()) + 16);
    folded.pieceStart.reserve(size_t(text.size()) + 16);
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width =
            (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const QString lowered = text.mid(i, width).toLower();
        for (qsizetype k = 0; k < lowered.size(); ++k) {
            folded.origin.push_back(i);
            folded.pieceStart.push_back(k == 0);
        }
        folded.text += lowered;
        i += width;
    }
    return folded;
}

} // namespace

QList<TextMatch> findMatches(const QString& text, const QString& query) {
    QList<TextMatch> matches;
    const QString needle = query.toLower();
    if (needle.isEmpty())
        return matches;

    const FoldedText folded = fold(text);
    const QStringView haystack(folded.text);
    qsizetype from = 0;
    while (from <= haystack.size() - needle.size()) {
        const qsizetype at = haystack.indexOf(needle, from);
        if (at < 0)
            break;
        const qsizetype after = at + needle.size();
        if (!folded.isBoundary(at, text) || !folded.isBoundary(after, text)) {
            // Part of one character's lower-case form only: not a match of whole characters.
            from = at + 1;
            continue;
        }
        const qsizetype start = folded.originalAt(at, text.size());
        const qsizetype end = folded.originalAt(after, text.size());
        matches.append(TextMatch{start, end - start});
        from = after;
    }
    return matches;
}

} // namespace scanvo
