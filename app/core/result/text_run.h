#pragma once

#include "core/result/text_match.h"

#include <QList>
#include <QString>

namespace scanvo {

enum class RunStyle { Plain, CurrentMatch, OtherMatch };

// One styled piece of the view-mode text.
struct TextRun {
    QString text;
    RunStyle style = RunStyle::Plain;

    bool operator==(const TextRun&) const = default;
};

// The text as alternating plain and highlighted runs; concatenated they give `text` exactly.
// The match at `current` takes the current-match style. Matches that do not fit the text (past
// its end, or overlapping an earlier one) are left plain, so the runs never reach past the
// text and never show a character twice.
QList<TextRun> buildRuns(const QString& text, const QList<TextMatch>& matches, qsizetype current);

// The whole text as one plain run.
QList<TextRun> plainRuns(const QString& text);

} // namespace scanvo
