#include "core/records/record_labels.h"

#include "core/records/solar_hijri_calendar.h"

#include <QRegularExpression>

namespace scanvo {

qint64 RecordTime::microsecondsSinceEpoch() const {
    return local.toMSecsSinceEpoch() * 1000 + microseconds;
}

std::optional<RecordTime> parseRecordTime(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})[ T](\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{3})(\\d{3})?)?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const auto number = [&](int group) { return m.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6), m.captured(7).isEmpty() ? 0 : number(7));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    QDateTime local(date, time, Qt::LocalTime);
    // A time that does not exist locally (skipped by a daylight-saving change) is unreadable.
    if (!local.isValid() || local.time() != time)
        return std::nullopt;
    return RecordTime{local, m.captured(8).isEmpty() ? 0 : number(8)};
}

QString recordDateLabel(const QString& createdAt, const QDateTime& now) {
    if (createdAt.isEmpty())
        return QStringLiteral("تاریخ نامشخص");
    const std::optional<RecordTime> moment = parseRecordTime(createdAt);
    if (!moment)
        return createdAt;
    constexpr qint64 microsecondsPerDay = 86'400'000'000;
    const qint64 elapsedDays =
        (now.toMSecsSinceEpoch() * 1000 - moment->microsecondsSinceEpoch()) / microsecondsPerDay;
    if (elapsedDays == 0)
        return QStringLiteral("امروز");
    if (elapsedDays == 1)
        return QStringLiteral("دیروز");
    const std::optional<SolarHijriDate> date = toSolarHijri(moment->local.date());
    if (!date)
        return createdAt;
    return QStringLiteral("%1/%2/%3").arg(date->year).arg(date->month).arg(date->day);
}

QString textPreview(const QString& text, int limit) {
    QString shown = text;
    shown.remove(QLatin1Char('\n'));
    if (text.size() <= limit)
        return shown;
    int cut = qMin<qsizetype>(limit, shown.size());
    if (cut > 0 && cut < shown.size() && shown.at(cut - 1).isHighSurrogate())
        --cut;
    return shown.left(cut) + QStringLiteral("...");
}

} // namespace scanvo
