#pragma once

#include "core/result/text_match.h"
#include "core/result/text_run.h"

#include <QList>
#include <QString>

#include <optional>

namespace scanvo {

// The in-text search of the result screen: the query in force, its matches in the text being
// shown and which of them is current. Every keystroke starts a new search from scratch.
class TextSearch {
public:
    // A new search for the field's text in `text`: the query is trimmed, the first match
    // becomes current. A blank query ends the search.
    void perform(const QString& fieldText, const QString& text);

    // The same query against an edited text while the editor is open. The matches follow the
    // text so that stepping through them never reaches past its end; the current index stays
    // where it was when that match still exists, else it moves to the last one.
    void follow(const QString& text);

    // Steps to the next or previous match, wrapping around at both ends. False when there is
    // no match to step to.
    bool navigate(bool forward);

    const QString& searchQuery() const { return m_query; }
    bool isSearching() const { return !m_query.isEmpty(); }
    const QList<TextMatch>& matches() const { return m_matches; }
    QList<qsizetype> matchPositions() const;
    qsizetype currentMatchIndex() const { return m_current; }
    std::optional<TextMatch> currentMatch() const;

    // The view-mode runs of `text` for the search in force.
    QList<TextRun> runs(const QString& text) const;

private:
    QString m_query;
    QList<TextMatch> m_matches;
    qsizetype m_current = 0;
};

} // namespace scanvo
