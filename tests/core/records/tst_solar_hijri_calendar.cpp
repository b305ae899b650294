#include "core/records/solar_hijri_calendar.h"

#include "support/test_main.h"
#include "support/test_paths.h"

#include <QFile>

using namespace scanvo;

Q_DECLARE_METATYPE(scanvo::SolarHijriDate)

namespace {
SolarHijriDate parseJalali(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('/'));
    return SolarHijriDate{parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt()};
}
} // namespace

class TestSolarHijriCalendar : public QObject {
    Q_OBJECT
private slots:
    // Nowruz and its eve for every year 1279..1479, from a reference implementation of the
    // calendar (the script that made the table is kept beside it): each year's first day and
    // length are right, and with the fixed month lengths so is every day in between.
    void nowruzAndEveOfEveryYear_data() {
        QTest::addColumn<QDate>("gregorian");
        QTest::addColumn<SolarHijriDate>("expected");
        QFile table(test::fixture(QStringLiteral("calendar/nowruz.tsv")));
        QVERIFY(table.open(QIODevice::ReadOnly | QIODevice::Text));
        table.readLine(); // header
        int rows = 0;
        while (!table.atEnd()) {
            const QStringList cells = QString::fromUtf8(table.readLine()).trimmed().split(QLatin1Char('\t'));
            QCOMPARE(cells.size(), 4);
            const int jy = cells.at(0).toInt();
            QTest::addRow("%d nowruz", jy)
                << QDate::fromString(cells.at(1), Qt::ISODate) << SolarHijriDate{jy, 1, 1};
            QTest::addRow("%d eve", jy)
                << QDate::fromString(cells.at(2), Qt::ISODate) << parseJalali(cells.at(3));
            ++rows;
        }
        QCOMPARE(rows, 1479 - 1279 + 1);
    }
    void nowruzAndEveOfEveryYear() {
        QFETCH(QDate, gregorian);
        QFETCH(SolarHijriDate, expected);
        QVERIFY(gregorian.isValid());
        const auto converted = toSolarHijri(gregorian);
        QVERIFY(converted.has_value());
        QCOMPARE(*converted, expected);
    }

    void monthBoundaries_data() {
        QTest::addColumn<QDate>("gregorian");
        QTest::addColumn<SolarHijriDate>("expected");
        QTest::newRow("last day of the 31-day months") << QDate(2024, 9, 21) << SolarHijriDate{1403, 6, 31};
        QTest::newRow("first day of Mehr") << QDate(2024, 9, 22) << SolarHijriDate{1403, 7, 1};
        QTest::newRow("Esfand 30 of leap 1403") << QDate(2025, 3, 20) << SolarHijriDate{1403, 12, 30};
        QTest::newRow("Esfand 30 of leap 1399") << QDate(2021, 3, 20) << SolarHijriDate{1399, 12, 30};
        QTest::newRow("Esfand 29 of common 1401") << QDate(2023, 3, 20) << SolarHijriDate{1401, 12, 29};
        QTest::newRow("last day of Bahman") << QDate(2024, 2, 19) << SolarHijriDate{1402, 11, 30};
        QTest::newRow("first day of Esfand") << QDate(2024, 2, 20) << SolarHijriDate{1402, 12, 1};
        QTest::newRow("first day converted") << QDate(1900, 1, 1) << SolarHijriDate{1278, 10, 11};
        QTest::newRow("last day converted") << QDate(2100, 12, 31) << SolarHijriDate{1479, 10, 10};
        QTest::newRow("2000-01-01") << QDate(2000, 1, 1) << SolarHijriDate{1378, 10, 11};
    }
    void monthBoundaries() {
        QFETCH(QDate, gregorian);
        QFETCH(SolarHijriDate, expected);
        const auto converted = toSolarHijri(gregorian);
        QVERIFY(converted.has_value());
        QCOMPARE(*converted, expected);
    }

    void outsideTheCheckedRangeGivesNothing_data() {
        QTest::addColumn<QDate>("gregorian");
        QTest::newRow("day before 1900") << QDate(1899, 12, 31);
        QTest::newRow("day after 2100") << QDate(2101, 1, 1);
        QTest::newRow("year 1") << QDate(1, 1, 1);
        QTest::newRow("invalid") << QDate();
    }
    void outsideTheCheckedRangeGivesNothing() {
        QFETCH(QDate, gregorian);
        QVERIFY(!toSolarHijri(gregorian).has_value());
    }
};

SCANVO_TEST_MAIN(TestSolarHijriCalendar)
#include "tst_solar_hijri_calendar.moc"
