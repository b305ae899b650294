#include "core/records/record_labels.h"

#include "support/test_main.h"

using namespace scanvo;

namespace {
const QString today = QStringLiteral("امروز");
const QString yesterday = QStringLiteral("دیروز");
QString stamp(const QDateTime& t, const QString& separator = QStringLiteral(" ")) {
    return t.toString(QStringLiteral("yyyy-MM-dd'%1'HH:mm:ss.zzz").arg(separator));
}
} // namespace

class TestRecordLabels : public QObject {
    Q_OBJECT
private slots:
    void dateLabel_data() {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");
        // Noon of 2024-06-10 local time: 23 hours back is the previous calendar day.
        const QDateTime now(QDate(2024, 6, 10), QTime(12, 0), Qt::LocalTime);
        QTest::newRow("23 hours ago, previous day") << stamp(now.addSecs(-23 * 3600)) << now << today;
        QTest::newRow("47 hours ago") << stamp(now.addSecs(-47 * 3600)) << now << yesterday;
        QTest::newRow("exactly 24 hours ago") << stamp(now.addSecs(-24 * 3600)) << now << yesterday;
        QTest::newRow("49 hours ago") << stamp(now.addSecs(-49 * 3600)) << now << QStringLiteral("1403/3/19");
        QTest::newRow("less than a day ahead") << stamp(now.addSecs(20 * 3600)) << now << today;
        QTest::newRow("more than a day ahead")
            << stamp(now.addSecs(30 * 3600)) << now << QStringLiteral("1403/3/22");
        QTest::newRow("form with T") << stamp(now.addSecs(-3600), QStringLiteral("T")) << now << today;
        QTest::newRow("six fractional digits")
            << QStringLiteral("2024-06-09 11:59:59.000500") << now << yesterday;
        QTest::newRow("missing") << QString() << now << QStringLiteral("تاریخ نامشخص");
        QTest::newRow("digits of another script")
            << QStringLiteral("۲۰۲۴-۰۶-۱۰ ۱۱:۰۰:۰۰.۰۰۰") << now << QStringLiteral("۲۰۲۴-۰۶-۱۰ ۱۱:۰۰:۰۰.۰۰۰");
        QTest::newRow("unreadable") << QStringLiteral("yesterday-ish") << now
                                    << QStringLiteral("yesterday-ish");
        QTest::newRow("impossible day")
            << QStringLiteral("2024-02-30 10:00:00.000") << now << QStringLiteral("2024-02-30 10:00:00.000");
        QTest::newRow("out of the calendar's range")
            << QStringLiteral("1850-01-01 10:00:00.000") << now << QStringLiteral("1850-01-01 10:00:00.000");
    }
    void dateLabel() {
        QFETCH(QString, createdAt);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        QCOMPARE(recordDateLabel(createdAt, now), expected);
    }

    void microsecondsCountTowardsTheDay() {
        // 24 hours minus half a millisecond: still within the first day.
        const QDateTime now(QDate(2024, 6, 10), QTime(12, 0, 0, 0), Qt::LocalTime);
        QCOMPARE(recordDateLabel(QStringLiteral("2024-06-09 12:00:00.000500"), now), today);
        QCOMPARE(recordDateLabel(QStringLiteral("2024-06-09 12:00:00.000"), now), yesterday);
    }

    void preview_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        const QString hundred(100, QLatin1Char('a'));
        QTest::newRow("exactly the limit") << hundred << 100 << hundred;
        QTest::newRow("one more") << hundred + QLatin1Char('b') << 100 << hundred + QStringLiteral("...");
        QString withFeeds;
        for (int i = 0; i < 30; ++i)
            withFeeds += QStringLiteral("abc\n");
        QTest::newRow("120 with 30 line feeds")
            << withFeeds << 100
            << QString(withFeeds).replace(QLatin1Char('\n'), QLatin1Char(' ')).left(100) +
                   QStringLiteral("...");
        QTest::newRow("only line feeds") << QString(150, QLatin1Char('\n')) << 100 << QStringLiteral("...");
        QTest::newRow("only line feeds, short") << QStringLiteral("\n\r\n\n") << 100 << QString();
        QTest::newRow("short with line feed") << QStringLiteral("a\nb") << 100 << QStringLiteral("a b");
        QTest::newRow("words across a line feed") << QStringLiteral("۳ ثانیه\nمتن\u200cهای شما") << 100
                                                  << QStringLiteral("۳ ثانیه متن\u200cهای شما");
        QTest::newRow("CRLF is one break") << QStringLiteral("a\r\nb") << 100 << QStringLiteral("a b");
        QTest::newRow("blank lines are one break")
            << QStringLiteral("a\n\r\n\nb") << 100 << QStringLiteral("a b");
        QTest::newRow("breaks at both ends")
            << QStringLiteral("\r\n\na b\n\n") << 100 << QStringLiteral("a b");
        QTest::newRow("a lone carriage return stays")
            << QStringLiteral("a\rb") << 100 << QStringLiteral("a\rb");
        const QString emoji = QStringLiteral("\U0001F600");
        QTest::newRow("emoji across the cut") << QString(39, QLatin1Char('a')) + emoji + QStringLiteral("bb")
                                              << 40 << QString(39, QLatin1Char('a')) + QStringLiteral("...");
        QTest::newRow("emoji before the cut")
            << QString(38, QLatin1Char('a')) + emoji + QStringLiteral("bb") << 40
            << QString(38, QLatin1Char('a')) + emoji + QStringLiteral("...");
        QTest::newRow("body of 40") << QString(40, QLatin1Char('c')) << 40 << QString(40, QLatin1Char('c'));
        QTest::newRow("body of 41") << QString(41, QLatin1Char('c')) << 40
                                    << QString(40, QLatin1Char('c')) + QStringLiteral("...");
    }
    void preview() {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        QCOMPARE(textPreview(text, limit), expected);
    }
};

SCANVO_TEST_MAIN(TestRecordLabels)
#include "tst_record_labels.moc"
