#pragma once

#include <QDateTime>
#include <QString>

namespace scanvo {

// The date label of a history card: "امروز" within the first 24 hours, "دیروز" within the
// next 24, else the Solar Hijri date "year/month/day"; "تاریخ نامشخص" for an empty text
// and the text itself when it cannot be read or converted.
QString recordDateLabel(const QString& createdAt, const QDateTime& now);

// The preview of a stored text on one line: each run of line breaks ("\n" or "\r\n") one
// space, none at the start or the end; when the text is longer than `limit` UTF-16 units
// (counted before that), its first `limit` units and "...". The cut never splits a surrogate
// pair: it moves before the pair.
QString textPreview(const QString& text, int limit);

} // namespace scanvo
