#pragma once

#include <QtGlobal>

namespace scanvo::RecordFormat {

// The header line: {"version":1,"format":1}. "version" is the data version both stores
// open with; "format" is the version of the line layout itself.
inline constexpr int dataVersion = 1;
inline constexpr const char* formatMember = "format";
inline constexpr int formatVersion = 1;

// A file is compacted when more than this many lines are obsolete...
inline constexpr qint64 compactionMinObsolete = 5;
// ...and obsolete lines are more than this share of all lines (a fifth).
inline constexpr qint64 compactionShareDivisor = 5;

} // namespace scanvo::RecordFormat
