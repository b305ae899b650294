#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace scanvo {

// A record time as the stores write it: "yyyy-MM-dd HH:mm:ss.zzz" (local time), with three
// more digits of microseconds when they are not all zero, and the letter T in place of the
// space in the notifications' form.
struct RecordTime {
    QDateTime local;      // to the millisecond
    int microseconds = 0; // within that millisecond
    qint64 microsecondsSinceEpoch() const;
};
std::optional<RecordTime> parseRecordTime(const QString& text);

// The date label of a history card: "امروز" within the first 24 hours, "دیروز" within the
// next 24, else the Solar Hijri date "year/month/day"; "تاریخ نامشخص" for an empty text
// and the text itself when it cannot be read or converted.
QString recordDateLabel(const QString& createdAt, const QDateTime& now);

// The preview of a stored text: line feeds removed; when the text is longer than `limit`
// UTF-16 units (counted before the removal), its first `limit` units and "...". The cut
// never splits a surrogate pair: it moves before the pair.
QString textPreview(const QString& text, int limit);

} // namespace scanvo
