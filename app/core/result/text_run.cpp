#include "core/result/text_run.h"

namespace scanvo {

QList<TextRun> plainRuns(const QString& text) {
    return {TextRun{text, RunStyle::Plain}};
}

QList<TextRun> buildRuns(const QString& text, const QList<TextMatch>& matches, qsizetype current) {
    if (matches.isEmpty())
        return plainRuns(text);

    QList<TextRun> runs;
    runs.reserve(matches.size() * 2 + 1);
    qsizetype cursor = 0;
    for (qsizetype i = 0; i < matches.size(); ++i) {
        const TextMatch& m = matches.at(i);
        if (m.start < cursor || m.length <= 0 || m.end() > text.size())
            continue;
        if (cursor < m.start)
            runs.append(TextRun{text.mid(cursor, m.start - cursor), RunStyle::Plain});
        runs.append(TextRun{text.mid(m.start, m.length),
                            i == current ? RunStyle::CurrentMatch : RunStyle::OtherMatch});
        cursor = m.end();
    }
    if (cursor < text.size() || runs.isEmpty())
        runs.append(TextRun{text.mid(cursor), RunStyle::Plain});
    return runs;
}

} // namespace scanvo
