#include "core/records/record_time.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <chrono>

namespace scanvo {

qint64 RecordTime::systemMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

qint64 RecordTime::milliseconds(qint64 usecs) {
    qint64 ms = usecs / 1000;
    if (usecs % 1000 < 0)
        --ms;
    return ms;
}

QString RecordTime::format(qint64 usecs) {
    const qint64 ms = milliseconds(usecs);
    const auto micros = static_cast<int>(usecs - ms * 1000);
    QString text = QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (micros != 0)
        text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return text;
}

std::optional<QDateTime> RecordTime::parseLocal(const QString& text) {
    // yyyy-MM-dd HH:mm:ss, digit by digit: Qt's own parser would also take one-digit fields.
    static constexpr char pattern[] = "dddd-dd-dd dd:dd:dd";
    constexpr qsizetype length = sizeof(pattern) - 1;
    if (text.size() < length)
        return std::nullopt;
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        if (pattern[i] == 'd' ? !(c >= u'0' && c <= u'9') : c != QLatin1Char(pattern[i]))
            return std::nullopt;
    }
    auto number = [&](qsizetype from, qsizetype count) {
        int n = 0;
        for (qsizetype i = from; i < from + count; ++i)
            n = n * 10 + (text.at(i).unicode() - u'0');
        return n;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime moment(date, time);
    if (!moment.isValid())
        return std::nullopt;
    return moment;
}

} // namespace scanvo

namespace scanvo {

std::optional<qint64> RecordTime::parseStored(const QString& text) {
    // ASCII digits only: \d would also take other scripts' digits.
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})[ "
                       "T]([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]{3})([0-9]{3})?)?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const auto number = [&](int group) { return m.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6), m.captured(7).isEmpty() ? 0 : number(7));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime local(date, time, Qt::LocalTime);
    // A time that does not exist locally (skipped by a daylight-saving change) is unreadable.
    if (!local.isValid() || local.time() != time)
        return std::nullopt;
    return local.toMSecsSinceEpoch() * 1000 + (m.captured(8).isEmpty() ? 0 : number(8));
}

} // namespace scanvo
