#include "core/records/app_notification.h"
#include "core/records/notification_database.h"
#include "platform/diagnostics.h"
#include "ui/notifications/notification_controller.h"
#include "ui/toolkit/controller_registry.h"

#include "core/records/record_test_support.h"
#include "support/test_main.h"

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

namespace {

qint64 microsAt(const QDateTime& t) {
    return t.toMSecsSinceEpoch() * 1000;
}
const QDateTime start(QDate(2030, 5, 1), QTime(9, 0), Qt::LocalTime);

PushMessage completeMessage(const QString& id) {
    PushMessage m;
    m.notification = PushMessage::Notification{u"عنوان"_s, u"متن پیام"_s};
    m.data = {{u"imageUrl"_s, u"https://example.org/p.png"_s},
              {u"expdate"_s, u"2030-06-01 00:00:00"_s},
              {u"link"_s, u"https://example.org/read"_s},
              {u"id"_s, id}};
    return m;
}

} // namespace

class TestNotificationController : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordEnvironment> m_env;
    QDateTime m_now;
    NotificationController* m_controller = nullptr;

    NotificationDatabase& db() { return m_env->app().notificationDatabase(); }
    void insert(const QString& id, const QString& expdate) {
        QVERIFY(awaitStatus([&](QObject* c, StatusCompletion d) { db().init(c, d); }).ok());
        QVERIFY(await<qint64>([&](QObject* c, Completion<qint64> d) {
                    db().insertNotification(id, u"t"_s, u"b"_s, u""_s, u""_s, expdate, c, d);
                }).ok());
    }
    Status<> refresh() {
        return awaitStatus([&](QObject*, StatusCompletion d) { m_controller->refresh(d); });
    }
    Status<> push(const PushMessage& m) {
        return awaitStatus([&](QObject*, StatusCompletion d) { handlePushMessage(m, d); });
    }

private slots:
    void init() {
        m_env = std::make_unique<RecordEnvironment>();
        m_now = start;
        db().setClock([this] { return microsAt(m_now); });
        m_controller =
            ControllerRegistry::instance().putPermanent(std::make_unique<NotificationController>(db()));
    }
    void cleanup() {
        ControllerRegistry::instance().clear();
        m_env.reset();
    }

    void nothingStoredMeansNothingUnread() {
        QVERIFY(refresh().ok());
        QVERIFY(!m_controller->hasUnread());
        QVERIFY(m_controller->notificationList().isEmpty());
    }

    void unreadFollowsTheStore() {
        QSignalSpy unread(m_controller, &NotificationController::hasUnreadChanged);
        insert(u"a"_s, u"2030-06-01 00:00:00"_s);
        insert(u"b"_s, u"2030-06-02 00:00:00"_s);
        QVERIFY(refresh().ok());
        QVERIFY(m_controller->hasUnread());
        QCOMPARE(m_controller->notificationList().size(), 2);
        QCOMPARE(unread.count(), 1);

        for (const QString& id : {u"a"_s, u"b"_s})
            QVERIFY(awaitStatus([&](QObject* c, StatusCompletion d) { db().markAsRead(id, c, d); }).ok());
        QVERIFY(refresh().ok());
        QVERIFY(!m_controller->hasUnread());
        QCOMPARE(unread.count(), 2);
    }

    void anUnreadNotificationThatExpiresStopsCounting() {
        insert(u"soon"_s, u"2030-05-01 10:00:00"_s);
        QVERIFY(refresh().ok());
        QVERIFY(m_controller->hasUnread());
        m_now = QDateTime(QDate(2030, 5, 1), QTime(10, 0), Qt::LocalTime);
        QVERIFY(awaitStatus([&](QObject*, StatusCompletion d) {
                    m_controller->checkUnreadNotifications(d);
                }).ok());
        QVERIFY(!m_controller->hasUnread());
    }

    void pushMessages_data() {
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("title");
        QTest::newRow("complete") << 0 << true << u"عنوان"_s;
        QTest::newRow("title from the data") << 1 << true << u"از داده"_s;
        QTest::newRow("no notification part") << 2 << false << QString();
        QTest::newRow("a value missing") << 3 << false << QString();
        QTest::newRow("unreadable expiry") << 4 << false << QString();
    }
    void pushMessages() {
        QFETCH(int, variant);
        QFETCH(bool, stored);
        QFETCH(QString, title);
        PushMessage m = completeMessage(u"p1"_s);
        if (variant == 1) {
            m.notification->title.reset();
            m.data.insert(u"title"_s, u"از داده"_s);
        } else if (variant == 2) {
            m.notification.reset();
            m.data.insert(u"title"_s, u"t"_s);
            m.data.insert(u"body"_s, u"b"_s);
        } else if (variant == 3) {
            m.data.remove(u"link"_s);
        } else if (variant == 4) {
            m.data.insert(u"expdate"_s, u"June"_s);
        }
        const bool failure = variant == 3 || variant == 4;
        QCOMPARE(push(m).ok(), !failure);
        QCOMPARE(m_controller->notificationList().size(), stored ? 1 : 0);
        QCOMPARE(m_controller->hasUnread(), stored);
        if (stored) {
            const QJsonObject record = m_controller->notificationList().at(0);
            QCOMPARE(record.value(u"title"_s).toString(), title);
            QCOMPARE(record.value(u"url"_s).toString(), u"https://example.org/read"_s);
        }
    }

    void aKnownIdIsNotStoredAgainButStillRefreshes() {
        QVERIFY(push(completeMessage(u"p1"_s)).ok());
        QVERIFY(awaitStatus([&](QObject* c, StatusCompletion d) { db().markAsRead(u"p1"_s, c, d); }).ok());
        QVERIFY(m_controller->hasUnread()); // not refreshed since
        QVERIFY(push(completeMessage(u"p1"_s)).ok());
        QCOMPARE(m_controller->notificationList().size(), 1);
        QVERIFY(!m_controller->hasUnread());
    }

    // The screens' store operations: each leaves the list and the unread state as the store
    // has them when it completes.
    void markingReadRefreshesFirst() {
        insert(u"a"_s, u"2030-06-01 00:00:00"_s);
        QVERIFY(refresh().ok());
        QVERIFY(m_controller->hasUnread());
        const AppNotification n = AppNotification::fromRecord(m_controller->notificationList().first());
        QVERIFY(awaitStatus([&](QObject* c, StatusCompletion d) { m_controller->markAsRead(n, c, d); }).ok());
        QVERIFY(!m_controller->hasUnread());
        QCOMPARE(m_controller->notificationList().first().value(u"read"_s), QJsonValue(true));
    }

    void markingReadWithoutAnIdTouchesNothing() {
        insert(u"a"_s, u"2030-06-01 00:00:00"_s);
        QVERIFY(refresh().ok());
        QStringList lines;
        setDiagnosticSink([&](const QString& line) { lines << line; });
        QObject context;
        bool done = false;
        m_controller->markAsRead(AppNotification{}, &context, [&](Status<>) { done = true; });
        QTest::qWait(50);
        setDiagnosticSink({});
        QVERIFY(!done);
        QCOMPARE(lines, QStringList{u"opening a notification: it has no id"_s});
        QVERIFY(refresh().ok());
        QVERIFY(m_controller->hasUnread());
    }

    // The entry that holds the deleted id leaves the list, wherever it stands by then.
    void deletingRemovesTheEntryThatHoldsTheId_data() {
        QTest::addColumn<qsizetype>("position");
        QTest::newRow("where it stands") << qsizetype(1);
        QTest::newRow("moved meanwhile") << qsizetype(0);
        QTest::newRow("position unknown") << qsizetype(-1);
    }
    void deletingRemovesTheEntryThatHoldsTheId() {
        QFETCH(qsizetype, position);
        insert(u"a"_s, u"2030-06-01 00:00:00"_s);
        insert(u"b"_s, u"2030-06-02 00:00:00"_s);
        QVERIFY(refresh().ok());
        const auto ids = [this] {
            QStringList out;
            for (const QJsonObject& r : m_controller->notificationList())
                out << r.value(u"id"_s).toString();
            return out;
        };
        const QStringList before = ids();
        QCOMPARE(before.size(), 2);
        const QString gone = before.at(1);
        QSignalSpy changed(m_controller, &NotificationController::notificationListChanged);
        QVERIFY(awaitStatus([&](QObject* c, StatusCompletion d) {
                    m_controller->deleteNotification(gone, position, c, d);
                }).ok());
        QCOMPARE(ids(), QStringList{before.at(0)});
        QVERIFY(changed.count() >= 2); // at once, and again by the refresh
    }

    void deletingAllEmptiesTheList() {
        insert(u"a"_s, u"2030-06-01 00:00:00"_s);
        QVERIFY(refresh().ok());
        QVERIFY(awaitStatus([&](QObject* c, StatusCompletion d) {
                    m_controller->deleteAllNotifications(c, d);
                }).ok());
        QVERIFY(m_controller->notificationList().isEmpty());
        QVERIFY(!m_controller->hasUnread());
        QVERIFY(refresh().ok());
        QVERIFY(m_controller->notificationList().isEmpty());
    }

    // A screen that went before the store answered hears nothing; the change is made all the same.
    void aContextThatWentHearsNothing() {
        insert(u"a"_s, u"2030-06-01 00:00:00"_s);
        QVERIFY(refresh().ok());
        bool done = false;
        {
            QObject context;
            m_controller->deleteNotification(u"a"_s, 0, &context, [&](Status<>) { done = true; });
        }
        QTRY_VERIFY(m_controller->notificationList().isEmpty());
        QTest::qWait(50);
        QVERIFY(!done);
    }

    void recordsBecomeNotifications() {
        const QJsonObject record{
            {u"id"_s, u"n"_s}, {u"title"_s, u"T"_s}, {u"url"_s, u"https://x/"_s}, {u"body"_s, 3}};
        const AppNotification n = AppNotification::fromRecord(record);
        QCOMPARE(n.id, std::optional<QString>(u"n"_s));
        QCOMPARE(n.link, std::optional<QString>(u"https://x/"_s));
        QVERIFY(!n.body);
        QVERIFY(!n.imageUrl);
    }
};

SCANVO_TEST_MAIN(TestNotificationController)
#include "tst_notification_controller.moc"
