#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace scanvo {

// A piece of one paragraph that reads in one direction.
struct DirectionRun {
    QString text;
    bool rightToLeft = true;

    bool operator==(const DirectionRun&) const = default;
};

// A paragraph reads right to left when it has a right-to-left letter, or no letter at all;
// only a paragraph of Latin (left-to-right) letters alone reads left to right.
bool readsRightToLeft(QStringView paragraph);

// The paragraph cut into runs, in logical order; concatenated they give the paragraph.
// In a right-to-left paragraph each stretch from a left-to-right letter to the last one
// before the next right-to-left letter is a left-to-right run (the spaces and digits between
// Latin words belong to it); everything else is right to left. A left-to-right paragraph is
// one left-to-right run.
QList<DirectionRun> directionRuns(QStringView paragraph);

} // namespace scanvo
