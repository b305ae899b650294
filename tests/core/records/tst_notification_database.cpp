#include "core/records/notification_database.h"
#include "core/records/record_file.h"

#include "record_test_support.h"
#include "support/test_main.h"

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

namespace {

// Microseconds of a local date and time (the tests run in Tehran).
qint64 at(const QString& local, int micros = 0) {
    const QDateTime moment = QDateTime::fromString(local, u"yyyy-MM-dd HH:mm:ss.zzz"_s);
    Q_ASSERT(moment.isValid());
    return moment.toMSecsSinceEpoch() * 1000 + micros;
}

const QString kDeleted = u"deletedMessages"_s;

} // namespace

class TestNotificationDatabase : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordEnvironment> m_env;
    qint64 m_now = 0;

    NotificationDatabase& db() { return m_env->app().notificationDatabase(); }
    QString file() const { return m_env->file(u"notifications.db"_s); }

    Status<> initDb() {
        return awaitStatus([&](QObject* c, StatusCompletion d) { db().init(c, d); });
    }
    Result<qint64> insert(const QString& id, const QString& expdate, const QString& title = u"t"_s) {
        return await<qint64>([&](QObject* c, Completion<qint64> d) {
            db().insertNotification(id, title, u"b"_s, u""_s, u""_s, expdate, c, d);
        });
    }
    QList<QJsonObject> listed() {
        Result<QList<QJsonObject>> r = await<QList<QJsonObject>>(
            [&](QObject* c, Completion<QList<QJsonObject>> d) { db().getAllNotifications(c, d); });
        if (!r.ok())
            qWarning("getAllNotifications failed: %s", qPrintable(r.error()));
        return r.ok() ? r.value() : QList<QJsonObject>();
    }
    QStringList listedIds() {
        QStringList ids;
        for (const QJsonObject& n : listed())
            ids.append(n.value(u"id"_s).toString());
        return ids;
    }
    Status<> markAsRead(const QString& id) {
        return awaitStatus([&](QObject* c, StatusCompletion d) { db().markAsRead(id, c, d); });
    }
    Status<> deleteOne(const QString& id) {
        return awaitStatus([&](QObject* c, StatusCompletion d) { db().deleteNotification(id, c, d); });
    }
    Status<> deleteAll() {
        return awaitStatus([&](QObject* c, StatusCompletion d) { db().deleteAllNotifications(c, d); });
    }
    Status<> reload() {
        return awaitStatus([&](QObject* c, StatusCompletion d) { db().reload(c, d); });
    }
    std::optional<QStringList> deletedIds() { return m_env->storedList(kDeleted); }

private slots:
    void init() {
        m_env = std::make_unique<RecordEnvironment>();
        m_now = at(u"2024-06-10 14:05:09.123"_s);
        db().setClock([this] { return m_now; });
    }
    void cleanup() { m_env.reset(); }

    void writesRecordsInTheLayout() {
        QVERIFY(initDb().ok());
        auto insertFull = [&](const QString& id, const QString& title, const QString& body,
                              const QString& image, const QString& url, const QString& expdate) {
            return await<qint64>([&](QObject* c, Completion<qint64> d) {
                db().insertNotification(id, title, body, image, url, expdate, c, d);
            });
        };
        QCOMPARE(insertFull(u"n1"_s, u"Title \"quoted\" \\ slash"_s, u"خط اول\nخط دوم"_s, u""_s,
                            u"https://example.org/a?x=1&y=2"_s, u"2030-01-01 00:00:00"_s)
                     .value(),
                 1);
        m_now = at(u"2024-06-10 14:05:10.000"_s, 456);
        QCOMPARE(insertFull(u"n2"_s, u"Tab\there\u0001"_s, u""_s, u"https://example.org/i.png"_s, u""_s,
                            u"2030-01-02 00:00:00"_s)
                     .value(),
                 2);
        QVERIFY(markAsRead(u"n1"_s).ok());
        QVERIFY(deleteOne(u"n2"_s).ok());
        QCOMPARE(readAll(file()), fixtureBytes(u"layout_notifications.db"_s));
        QCOMPARE(deletedIds(), QStringList{u"n2"_s});

        const QList<QJsonObject> left = listed();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().value(u"read"_s), QJsonValue(true));
        QCOMPARE(left.first().value(u"createdAt"_s).toString(), u"2024-06-10T14:05:09.123"_s);
        QCOMPARE(left.first().size(), 8);
    }

    void refusesAnIdAlreadyStored() {
        QVERIFY(initDb().ok());
        QCOMPARE(insert(u"n1"_s, u"2030-01-01 00:00:00"_s).value(), 1);
        const QByteArray before = readAll(file());
        // Other fields, even an unreadable expiry, change nothing: the id decides.
        QCOMPARE(insert(u"n1"_s, u"2031-01-01 00:00:00"_s, u"other"_s).value(), -1);
        QCOMPARE(insert(u"n1"_s, u"not a date"_s).value(), -1);
        QCOMPARE(readAll(file()), before);
    }

    void insertsOnlyWhatExpiresLater_data() {
        QTest::addColumn<QString>("expdate");
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("outcome"); // 1: stored, -1: refused, 0: format error
        QTest::newRow("a second later") << u"2024-06-10 12:00:01"_s << u"2024-06-10 12:00:00.000"_s << 1;
        QTest::newRow("equal to now") << u"2024-06-10 12:00:00"_s << u"2024-06-10 12:00:00.000"_s << -1;
        QTest::newRow("within the second") << u"2024-06-10 12:00:00"_s << u"2024-06-10 12:00:00.500"_s << -1;
        QTest::newRow("past") << u"2023-01-01 00:00:00"_s << u"2024-06-10 12:00:00.000"_s << -1;
        QTest::newRow("characters after the seconds")
            << u"2030-01-01 00:00:00.999Z and more"_s << u"2024-06-10 12:00:00.000"_s << 1;
        QTest::newRow("one-digit month") << u"2030-1-01 00:00:00"_s << u"2024-06-10 12:00:00.000"_s << 0;
        QTest::newRow("ISO T") << u"2030-01-01T00:00:00"_s << u"2024-06-10 12:00:00.000"_s << 0;
        QTest::newRow("no seconds") << u"2030-01-01 00:00"_s << u"2024-06-10 12:00:00.000"_s << 0;
        QTest::newRow("no such day") << u"2030-02-30 00:00:00"_s << u"2024-06-10 12:00:00.000"_s << 0;
        QTest::newRow("hour 24") << u"2030-01-01 24:00:00"_s << u"2024-06-10 12:00:00.000"_s << 0;
        QTest::newRow("empty") << u""_s << u"2024-06-10 12:00:00.000"_s << 0;
    }
    void insertsOnlyWhatExpiresLater() {
        QFETCH(QString, expdate);
        QFETCH(QString, now);
        QFETCH(int, outcome);
        QVERIFY(initDb().ok());
        m_now = at(now);
        const QByteArray before = readAll(file());
        const Result<qint64> inserted = insert(u"n"_s, expdate);
        QCOMPARE(inserted.ok(), outcome != 0);
        if (outcome == 0)
            QVERIFY(inserted.error().contains(expdate));
        else
            QCOMPARE(inserted.value(), outcome);
        if (outcome != 1)
            QCOMPARE(readAll(file()), before);
    }

    void hidesExpiredNotificationsButKeepsTheirLines() {
        QVERIFY(initDb().ok());
        m_now = at(u"2024-06-10 12:00:00.000"_s);
        QVERIFY(insert(u"soon"_s, u"2024-06-10 12:00:05"_s).ok());
        m_now += 1000;
        QVERIFY(insert(u"later"_s, u"2024-06-11 00:00:00"_s).ok());
        QCOMPARE(listedIds(), (QStringList{u"later"_s, u"soon"_s}));
        const QByteArray lines = readAll(file());
        m_now = at(u"2024-06-10 12:00:04.999"_s);
        QCOMPARE(listedIds(), (QStringList{u"later"_s, u"soon"_s}));
        m_now = at(u"2024-06-10 12:00:05.000"_s); // equal to the expiry: expired
        QCOMPARE(listedIds(), QStringList{u"later"_s});
        QCOMPARE(readAll(file()), lines);
        QVERIFY(reload().ok());
        QCOMPARE(listedIds(), QStringList{u"later"_s});
    }

    void listsLatestFirstAndEqualTimesByKey() {
        QVERIFY(initDb().ok());
        const qint64 base = m_now;
        const qint64 offsets[] = {0, 7, 0, 3};
        for (int n = 0; n < 4; ++n) {
            m_now = base + offsets[n];
            QVERIFY(insert(u"n%1"_s.arg(n + 1), u"2030-01-01 00:00:00"_s).ok());
        }
        QCOMPARE(listedIds(), (QStringList{u"n2"_s, u"n4"_s, u"n1"_s, u"n3"_s}));
    }

    void listsRecordsWithOddValues() {
        QVERIFY(writeAll(file(), fixtureBytes(u"odd_types_notifications.db"_s)));
        QVERIFY(initDb().ok());
        const QList<QJsonObject> kept = listed();
        // Left out: no expiry, an expiry that is a number, one that is not a date.
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.at(0).value(u"id"_s).toString(), u"d"_s);
        QCOMPARE(kept.at(1).value(u"id"_s).toInt(), 7); // "createdAt" null sorts last
        QVERIFY(markAsRead(u"7"_s).ok());               // the text "7" is not the number 7
        QCOMPARE(listed().at(1).value(u"read"_s), QJsonValue(false));
        // Only ids that are text are remembered; every record goes.
        QVERIFY(deleteAll().ok());
        QCOMPARE(deletedIds(), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
        QVERIFY(listed().isEmpty());
    }

    void marksEveryMatchAsRead() {
        QVERIFY(initDb().ok());
        QVERIFY(insert(u"a"_s, u"2030-01-01 00:00:00"_s).ok());
        QVERIFY(insert(u"b"_s, u"2030-01-01 00:00:00"_s).ok());
        const QByteArray before = readAll(file());
        QVERIFY(markAsRead(u"nobody"_s).ok());
        QCOMPARE(readAll(file()), before);
        QVERIFY(markAsRead(u"a"_s).ok());
        QVERIFY(markAsRead(u"a"_s).ok()); // already read: no second line
        QCOMPARE(readAll(file()).count('\n'), before.count('\n') + 1);
        for (const QJsonObject& n : listed()) {
            QCOMPARE(n.value(u"read"_s).toBool(), n.value(u"id"_s).toString() == u"a"_s);
            QCOMPARE(n.value(u"title"_s).toString(), u"t"_s);
        }
    }

    void remembersDeletedIds() {
        QVERIFY(initDb().ok());
        QVERIFY(m_env->preferences->writeStringList(kDeleted, {u"old"_s, u"b"_s}));
        for (const QString& id : {u"a"_s, u"b"_s, u"c"_s})
            QVERIFY(insert(id, u"2030-01-01 00:00:00"_s).ok());
        QVERIFY(deleteOne(u"a"_s).ok());
        QVERIFY(deleteOne(u"a"_s).ok()); // twice: remembered twice
        QCOMPARE(deletedIds(), (QStringList{u"old"_s, u"b"_s, u"a"_s, u"a"_s}));
        QCOMPARE(listedIds(), (QStringList{u"b"_s, u"c"_s})); // one moment: key order
        QVERIFY(deleteAll().ok());                            // every id once, first occurrences kept
        QCOMPARE(deletedIds(), (QStringList{u"old"_s, u"b"_s, u"a"_s, u"c"_s}));
        QVERIFY(listedIds().isEmpty());
    }

    void deleteAllTakesExpiredRecordsAndEmptyStores() {
        QVERIFY(initDb().ok());
        QVERIFY(deleteAll().ok());
        QCOMPARE(deletedIds(), QStringList()); // written back even when empty
        m_now = at(u"2024-06-10 12:00:00.000"_s);
        QVERIFY(insert(u"z"_s, u"2024-06-10 13:00:00"_s).ok());
        QVERIFY(insert(u"y"_s, u"2030-01-01 00:00:00"_s).ok());
        m_now = at(u"2024-06-10 14:00:00.000"_s); // z has expired
        QVERIFY(deleteAll().ok());
        QCOMPARE(deletedIds(), (QStringList{u"z"_s, u"y"_s})); // key order
        m_now = at(u"2024-06-10 12:00:00.000"_s);
        QVERIFY(listedIds().isEmpty()); // z is gone from the file, not just hidden
    }

    void failsWhenTheListCannotBeWritten() {
        QVERIFY(initDb().ok());
        QVERIFY(insert(u"a"_s, u"2030-01-01 00:00:00"_s).ok());
        m_env->breakPreferences();
        QVERIFY(!deleteOne(u"a"_s).ok());
        QVERIFY(!deleteAll().ok());
    }

    void reloadShowsWhatAnotherOpenerWrote() {
        QVERIFY(initDb().ok());
        QVERIFY(insert(u"mine"_s, u"2030-01-01 00:00:00"_s).ok());
        {
            RecordFile other(file());
            QVERIFY(other.open().ok());
            QVERIFY(other
                        .add(u"notifications"_s, QJsonObject{{u"id"_s, u"theirs"_s},
                                                             {u"expdate"_s, u"2030-01-01 00:00:00"_s},
                                                             {u"createdAt"_s, u"2024-06-10T14:05:09.000"_s}})
                        .ok());
        }
        QCOMPARE(listedIds(), QStringList{u"mine"_s});
        QVERIFY(reload().ok());
        QCOMPARE(listedIds(), (QStringList{u"mine"_s, u"theirs"_s}));
        QVERIFY(insert(u"third"_s, u"2030-01-01 00:00:00"_s).ok());
        RecordFile check(file());
        QVERIFY(check.open().ok());
        QCOMPARE(check.find(u"notifications"_s).last().key, 3);
    }

    void reloadWaitsForEarlierOperationsAndHoldsLaterOnes() {
        QVERIFY(initDb().ok());
        QObject context;
        QStringList events;
        auto note = [&events](const QString& what) {
            return [&events, what](Status<> s) { events.append(s.ok() ? what : s.error()); };
        };
        // Overlapping refreshes, as the notification controller starts them.
        db().insertNotification(u"a"_s, u"t"_s, u"b"_s, u""_s, u""_s, u"2030-01-01 00:00:00"_s, &context,
                                [&](Result<qint64> r) { events.append(r.ok() ? u"insert"_s : r.error()); });
        db().reload(&context, note(u"reload 1"_s));
        db().init(&context, note(u"init"_s));
        db().getAllNotifications(&context, [&](Result<QList<QJsonObject>> r) {
            events.append(r.ok() ? u"list %1"_s.arg(r.value().size()) : r.error());
        });
        db().reload(&context, note(u"reload 2"_s));
        db().markAsRead(u"a"_s, &context, note(u"read"_s));
        db().deleteNotification(u"a"_s, &context, note(u"delete"_s));
        db().getAllNotifications(&context, [&](Result<QList<QJsonObject>> r) {
            events.append(r.ok() ? u"list %1"_s.arg(r.value().size()) : r.error());
        });
        QTRY_COMPARE(events.size(), 8);
        QCOMPARE(events, (QStringList{u"insert"_s, u"reload 1"_s, u"init"_s, u"list 1"_s, u"reload 2"_s,
                                      u"read"_s, u"delete"_s, u"list 0"_s}));
        QVERIFY(db().isOpen());
    }

    void failedReloadLeavesTheStoreClosed() {
        QVERIFY(initDb().ok());
        QVERIFY(QFile::remove(file()));
        QVERIFY(QDir().mkpath(file())); // the file cannot be made again
        QVERIFY(!reload().ok());
        QVERIFY(!db().isOpen());
        QVERIFY(!insert(u"a"_s, u"2030-01-01 00:00:00"_s).ok());
    }
};

SCANVO_TEST_MAIN(TestNotificationDatabase)
#include "tst_notification_database.moc"
