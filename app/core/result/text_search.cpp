#include "core/result/text_search.h"

#include <algorithm>

namespace scanvo {

void TextSearch::perform(const QString& fieldText, const QString& text) {
    m_query = fieldText.trimmed();
    m_current = 0;
    m_matches = findMatches(text, m_query);
}

void TextSearch::follow(const QString& text) {
    m_matches = findMatches(text, m_query);
    m_current = m_matches.isEmpty() ? 0 : std::min(m_current, m_matches.size() - 1);
}

bool TextSearch::navigate(bool forward) {
    const qsizetype n = m_matches.size();
    if (n == 0)
        return false;
    if (forward)
        m_current = (m_current + 1) % n;
    else
        m_current = m_current == 0 ? n - 1 : m_current - 1;
    return true;
}

QList<qsizetype> TextSearch::matchPositions() const {
    QList<qsizetype> positions;
    positions.reserve(m_matches.size());
    for (const TextMatch& m : m_matches)
        positions.append(m.start);
    return positions;
}

std::optional<TextMatch> TextSearch::currentMatch() const {
    if (m_current < 0 || m_current >= m_matches.size())
        return std::nullopt;
    return m_matches.at(m_current);
}

QList<TextRun> TextSearch::runs(const QString& text) const {
    return buildRuns(text, m_matches, m_current);
}

} // namespace scanvo
