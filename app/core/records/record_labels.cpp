#include "core/records/record_labels.h"

#include "core/records/record_time.h"
#include "core/records/solar_hijri_calendar.h"

#include <QRegularExpression>

namespace scanvo {

QString recordDateLabel(const QString& createdAt, const QDateTime& now) {
    if (createdAt.isEmpty())
        return QStringLiteral("تاریخ نامشخص");
    const std::optional<qint64> moment = RecordTime::parseStored(createdAt);
    if (!moment)
        return createdAt;
    constexpr qint64 microsecondsPerDay = 86'400'000'000;
    const qint64 elapsedDays = (now.toMSecsSinceEpoch() * 1000 - *moment) / microsecondsPerDay;
    if (elapsedDays == 0)
        return QStringLiteral("امروز");
    if (elapsedDays == 1)
        return QStringLiteral("دیروز");
    const std::optional<SolarHijriDate> date =
        toSolarHijri(QDateTime::fromMSecsSinceEpoch(RecordTime::milliseconds(*moment)).date());
    if (!date)
        return createdAt;
    return QStringLiteral("%1/%2/%3").arg(date->year).arg(date->month).arg(date->day);
}

QString textPreview(const QString& text, int limit) {
    // Each run of line breaks stands for one space, so the words on either side stay apart;
    // at the start or the end it stands for nothing.
    static const QRegularExpression edgeBreaks(QStringLiteral("^(?:\\r?\\n)+|(?:\\r?\\n)+$"));
    static const QRegularExpression lineBreaks(QStringLiteral("(?:\\r?\\n)+"));
    QString shown = text;
    shown.remove(edgeBreaks);
    shown.replace(lineBreaks, QStringLiteral(" "));
    if (text.size() <= limit)
        return shown;
    int cut = qMin<qsizetype>(limit, shown.size());
    if (cut > 0 && cut < shown.size() && shown.at(cut - 1).isHighSurrogate())
        --cut;
    return shown.left(cut) + QStringLiteral("...");
}

} // namespace scanvo
