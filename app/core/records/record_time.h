#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace scanvo {

// The clock of the record stores: microseconds since 1970-01-01 00:00:00 UTC. Tests hand
// the stores a clock of their own.
using RecordClock = std::function<qint64()>;

class RecordTime {
public:
    static qint64 systemMicroseconds();

    // Whole milliseconds of `usecs`, rounded down (also before 1970).
    static qint64 milliseconds(qint64 usecs);

    // "2024-06-10 14:05:09.123", local time, with three more digits for the microseconds
    // within the millisecond only when they are not all zero ("2024-06-10 14:05:09.123456").
    static QString format(qint64 usecs);

    // Reads "yyyy-MM-dd HH:mm:ss" as a local date and time; characters after the seconds are
    // ignored. Absent when the text does not fit the pattern or names no valid moment.
    static std::optional<QDateTime> parseLocal(const QString& text);

    // Reads a stored record time, as `format` writes it or with the letter T in place of the
    // space (three or six fractional digits), as microseconds since the epoch. Absent when the
    // text is not of that form or names no moment of the local calendar.
    static std::optional<qint64> parseStored(const QString& text);
};

} // namespace scanvo
