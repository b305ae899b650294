#include "core/records/notification_database.h"
#include "core/session/session_globals.h"
#include "core/session/session_keys.h"
#include "core/session/session_store.h"
#include "core/startup/startup_fetch.h"
#include "platform/platform_services.h"
#include "platform/secure_storage.h"

#include "core/records/record_test_support.h"
#include "support/gateway_process.h"
#include "support/scriptable_server.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(scanvo::test::ScriptedAnswer)

namespace {

// The encrypted store's contract held in memory: the fetch is under test here, not the sealing.
class MemorySecureStorage : public SecureStorage {
public:
    std::optional<QString> read(const QString& key) override {
        return values.contains(key) ? std::optional<QString>(values.value(key)) : std::nullopt;
    }
    bool write(const QString& key, const QString& value) override {
        values.insert(key, value);
        return true;
    }
    QHash<QString, QString> values;
};

const QDateTime fetchNow(QDate(2030, 1, 1), QTime(12, 0), Qt::LocalTime);

QJsonObject newsItem(const QString& id, const QString& expdate) {
    return QJsonObject{{u"id"_s, id},           {u"title"_s, u"عنوان "_s + id},
                       {u"body"_s, u"متن"_s},   {u"imageurl"_s, u""_s},
                       {u"expdate"_s, expdate}, {u"url"_s, u"https://example.org/n"_s}};
}

// A complete, active answer; tests take parts away.
QJsonObject activeAnswer() {
    return QJsonObject{
        {u"Status"_s, u"Active"_s},
        {u"UUID"_s, u"u-123"_s},
        {u"Token"_s, u"run-token"_s},
        {u"FreeConvertDelay"_s, u"60"_s},
        {u"TranslateService"_s, u"enable"_s},
        {u"TranslateUrl"_s, u"https://translate.example/t?client=x"_s},
        {u"SupportURL"_s, u"https://example.org/support"_s},
        {u"ApiPage"_s, u"https://example.org/api"_s},
        {u"AboutusPage"_s, u"https://example.org/about"_s},
        {u"PopupNews"_s, QJsonArray{}},
        {u"WaitText"_s, QJsonArray{QJsonObject{{u"text"_s, u"صبر کنید"_s},
                                               {u"link_text"_s, u"اشتراک"_s},
                                               {u"link_url"_s, u"https://example.org/buy"_s}}}},
        {u"ConvertPageAds"_s, QJsonArray{QJsonObject{{u"title"_s, u"تبلیغ"_s},
                                                     {u"subtitle"_s, u"زیرعنوان"_s},
                                                     {u"url"_s, u"https://example.org/ad"_s}}}},
        {u"StartupImages"_s, QJsonArray{QJsonObject{{u"imageurl"_s, u"https://example.org/1.png"_s}},
                                        QJsonObject{{u"other"_s, 1}}}},
        {u"WindowsMinimumVersion"_s, u"20"_s},
        {u"WindowsLastVersion"_s, u"21"_s},
    };
}

} // namespace

class TestStartupFetch : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordEnvironment> m_env;
    std::shared_ptr<MemorySecureStorage> m_secure;
    std::unique_ptr<ScriptableServer> m_server;
    QString m_environmentFile;
    int m_newsTakenIn = 0;

    std::unique_ptr<StartupFetch> makeFetch(std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
        StartupFetch::Options options;
        options.gateway =
            GatewayConfig{m_server->origin().toString(), QString(32, u'k'), u"abcdefghijklmn"_s};
        options.deadline = deadline;
        options.now = [] { return fetchNow; };
        options.newsTakenIn = [this] { ++m_newsTakenIn; };
        options.environmentFile = m_environmentFile;
        return std::make_unique<StartupFetch>(m_env->app(), options);
    }
    Result<QJsonObject> fetch(std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
        auto f = makeFetch(deadline);
        return await<QJsonObject>([&](QObject* c, Completion<QJsonObject> d) { f->run(c, d); });
    }
    void answer(const QJsonObject& body) {
        m_server->setDefaultAnswer(
            ScriptedAnswer::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    }
    QList<QJsonObject> storedNews() {
        auto& db = m_env->app().notificationDatabase();
        if (!awaitStatus([&](QObject* c, StatusCompletion d) { db.init(c, d); }).ok())
            return {};
        auto all = await<QList<QJsonObject>>(
            [&](QObject* c, Completion<QList<QJsonObject>> d) { db.getAllNotifications(c, d); });
        return all.ok() ? all.value() : QList<QJsonObject>{};
    }
    bool nothingStored() {
        return !m_secure->values.contains(keys::secure::UUID) &&
               !m_env->app().session().value(keys::session::Token) && !m_env->app().globals().waitText &&
               storedNews().isEmpty();
    }

private slots:
    void init() {
        m_env = std::make_unique<RecordEnvironment>();
        m_secure = std::make_shared<MemorySecureStorage>();
        m_env->platform().setSecureStorage(m_secure);
        m_server = std::make_unique<ScriptableServer>();
        QVERIFY(m_server->listen());
        m_environmentFile = m_env->dir.filePath(u".env"_s);
        QVERIFY(writeAll(m_environmentFile, "APP_NAME=scanvo\n"));
        m_newsTakenIn = 0;
    }
    void cleanup() {
        m_server.reset();
        m_env.reset();
    }

    void sendsTheFieldsInOrder() {
        answer(activeAnswer());
        QVERIFY(fetch().ok());
        QCOMPARE(m_server->requestCount(), 1);
        const RecordedRequest& request = m_server->lastRequest();
        QCOMPARE(request.formFieldNames(), (QStringList{u"token"_s, u"Platform"_s, u"UUID"_s, u"AppVersion"_s,
                                                        u"FirebaseToken"_s, u"command"_s}));
        QCOMPARE(request.formField(u"token"_s), u"abcdefghijklmn"_s);
        QCOMPARE(request.formField(u"Platform"_s), u"windows"_s);
        QCOMPARE(request.formField(u"UUID"_s), u"NONE"_s);
        QCOMPARE(request.formField(u"AppVersion"_s), u"21"_s);
        QCOMPARE(request.formField(u"FirebaseToken"_s), u"NONE"_s);
        QCOMPARE(request.formField(u"command"_s), u"ServerStatus"_s);
        QVERIFY(!request.header("X-Signature").isEmpty());
        QCOMPARE(m_env->app().globals().appVersion, std::optional<QString>(u"21"_s));

        // The identifier issued by the first answer goes out with the next request.
        QVERIFY(fetch().ok());
        QCOMPARE(m_server->lastRequest().formField(u"UUID"_s), u"u-123"_s);
    }

    void storesEveryFieldWhereItBelongs() {
        m_secure->values.insert(keys::secure::FirstTime, u"false"_s);
        answer(activeAnswer());
        const Result<QJsonObject> result = fetch();
        QVERIFY(result.ok());
        QCOMPARE(result.value(), activeAnswer());
        QCOMPARE(m_secure->values.value(keys::secure::UUID), u"u-123"_s);
        SessionStore& session = m_env->app().session();
        QCOMPARE(session.get<QString>(keys::session::Token), std::optional<QString>(u"run-token"_s));
        QCOMPARE(session.get<QString>(keys::session::ConvertDelay), std::optional<QString>(u"60"_s));
        QCOMPARE(session.get<QString>(keys::session::TranslateEnabled), std::optional<QString>(u"enable"_s));
        QCOMPARE(session.get<QString>(keys::session::AboutusURL),
                 std::optional<QString>(u"https://example.org/about"_s));
        QCOMPARE(session.get<QString>(keys::session::ConvertPageAdsSubtitle),
                 std::optional<QString>(u"زیرعنوان"_s));
        QCOMPARE(session.get<QString>(keys::session::FirstTime), std::optional<QString>(u"false"_s));
        SessionGlobals& globals = m_env->app().globals();
        QCOMPARE(globals.waitLinkUrl, std::optional<QString>(u"https://example.org/buy"_s));
        QCOMPARE(globals.UsageHelpimageList, (QStringList{u"https://example.org/1.png"_s, QString()}));
        QCOMPARE(m_newsTakenIn, 0); // an empty news list takes nothing in
    }

    void numberValuesAreStoredAsTheyCame() {
        QJsonObject body = activeAnswer();
        body.insert(u"FreeConvertDelay"_s, 60);
        body.remove(u"StartupImages"_s);
        m_env->app().globals().UsageHelpimageList = {u"stale"_s};
        answer(body);
        QVERIFY(fetch().ok());
        QVERIFY(!m_env->app().session().get<QString>(keys::session::ConvertDelay));
        QCOMPARE(m_env->app().session().get<double>(keys::session::ConvertDelay), std::optional<double>(60));
        QVERIFY(m_env->app().globals().UsageHelpimageList.isEmpty());
        QCOMPARE(m_env->app().session().get<QString>(keys::session::FirstTime),
                 std::optional<QString>(u"true"_s));
    }

    void answersWithoutAResult_data() {
        QTest::addColumn<ScriptedAnswer>("reply");
        QTest::newRow("status 500") << ScriptedAnswer::json(500, "{\"Status\":\"Active\"}");
        QTest::newRow("not JSON") << ScriptedAnswer::text(200, "<html>busy</html>", "text/html");
        QTest::newRow("JSON but not an object") << ScriptedAnswer::json(200, "[1,2]");
        QTest::newRow("reset") << ScriptedAnswer::reset();
    }
    void answersWithoutAResult() {
        QFETCH(ScriptedAnswer, reply);
        m_server->setDefaultAnswer(reply);
        QVERIFY(!fetch().ok());
        QVERIFY(nothingStored());
    }

    void anInactiveServiceStoresNothing() {
        QJsonObject body = activeAnswer();
        body.insert(u"Status"_s, u"Maintenance"_s);
        body.insert(u"PopupNews"_s, QJsonArray{newsItem(u"n1"_s, u"2031-01-01 00:00:00"_s)});
        answer(body);
        const Result<QJsonObject> result = fetch();
        QVERIFY(result.ok());
        QCOMPARE(result.value().value(u"Status"_s).toString(), u"Maintenance"_s);
        QVERIFY(nothingStored());
        QCOMPARE(m_newsTakenIn, 0);
    }

    // A missing part fails the fetch; what was stored before the failing step stays.
    void missingPartsFail_data() {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<bool>("identifierStored");
        QTest::addColumn<bool>("waitTextStored");
        QTest::newRow("UUID") << u"UUID"_s << false << false;
        QTest::newRow("PopupNews") << u"PopupNews"_s << false << false;
        QTest::newRow("WaitText") << u"WaitText"_s << true << false;
        QTest::newRow("ConvertPageAds") << u"ConvertPageAds"_s << true << true;
    }
    void missingPartsFail() {
        QFETCH(QString, removed);
        QFETCH(bool, identifierStored);
        QFETCH(bool, waitTextStored);
        QJsonObject body = activeAnswer();
        body.remove(removed);
        answer(body);
        QVERIFY(!fetch().ok());
        QCOMPARE(m_secure->values.contains(keys::secure::UUID), identifierStored);
        QCOMPARE(m_env->app().session().get<QString>(keys::session::Token).has_value(), identifierStored);
        QCOMPARE(m_env->app().globals().waitText.has_value(), waitTextStored);
    }

    void emptyWaitTextFails() {
        QJsonObject body = activeAnswer();
        body.insert(u"WaitText"_s, QJsonArray{});
        answer(body);
        QVERIFY(!fetch().ok());
        QVERIFY(!m_env->app().globals().waitText);
    }

    void newsIntakeSkipsDeletedAndExpiredItems() {
        m_env->preferences->writeStringList(keys::prefs::DeletedMessages, {u"gone"_s});
        QJsonObject body = activeAnswer();
        body.insert(u"PopupNews"_s, QJsonArray{newsItem(u"gone"_s, u"2031-01-01 00:00:00"_s),
                                               newsItem(u"now"_s, u"2030-01-01 12:00:00"_s),
                                               newsItem(u"past"_s, u"2029-12-31 23:59:59"_s),
                                               newsItem(u"kept"_s, u"2031-01-01 00:00:00"_s)});
        answer(body);
        QVERIFY(fetch().ok());
        QCOMPARE(m_newsTakenIn, 1);
        const QList<QJsonObject> news = storedNews();
        QCOMPARE(news.size(), 1);
        QCOMPARE(news.at(0).value(u"id"_s).toString(), u"kept"_s);
        QCOMPARE(news.at(0).value(u"url"_s).toString(), u"https://example.org/n"_s);

        // The gateway sending it again stores nothing twice.
        QVERIFY(fetch().ok());
        QCOMPARE(storedNews().size(), 1);
    }

    // Every passed-over item used to cost a stack frame until the next insert.
    void thousandsOfPassedOverItemsAreTakenInALoop_data() {
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<int>("passedOver");
        // The preferences file takes long to write a very long list; expired items show the
        // depth that ran out of stack.
        QTest::newRow("deleted ids") << true << 5000;
        QTest::newRow("expired items") << false << 100000;
    }
    void thousandsOfPassedOverItemsAreTakenInALoop() {
        QFETCH(bool, deleted);
        QFETCH(int, passedOver);
        QStringList deletedIds;
        QJsonArray news;
        for (int i = 0; i < passedOver; ++i) {
            const QString id = u"n"_s + QString::number(i);
            news.append(newsItem(id, deleted ? u"2031-01-01 00:00:00"_s : u"2029-06-01 00:00:00"_s));
            deletedIds.append(id);
        }
        news.append(newsItem(u"kept"_s, u"2031-01-01 00:00:00"_s));
        if (deleted)
            m_env->preferences->writeStringList(keys::prefs::DeletedMessages, deletedIds);
        QJsonObject body = activeAnswer();
        body.insert(u"PopupNews"_s, news);
        answer(body);
        QVERIFY(fetch().ok());
        QCOMPARE(m_newsTakenIn, 1);
        const QList<QJsonObject> stored = storedNews();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.at(0).value(u"id"_s).toString(), u"kept"_s);
        QCOMPARE(m_secure->values.value(keys::secure::UUID), u"u-123"_s);
    }

    void aNewsItemThatCannotBeReadFailsTheFetch_data() {
        QTest::addColumn<QJsonObject>("item");
        QJsonObject noExpiry = newsItem(u"a"_s, QString());
        noExpiry.remove(u"expdate"_s);
        QTest::newRow("no expdate") << noExpiry;
        QTest::newRow("unreadable expdate") << newsItem(u"a"_s, u"next week"_s);
        QJsonObject numberTitle = newsItem(u"a"_s, u"2031-01-01 00:00:00"_s);
        numberTitle.insert(u"title"_s, 5);
        QTest::newRow("title not text") << numberTitle;
    }
    void aNewsItemThatCannotBeReadFailsTheFetch() {
        QFETCH(QJsonObject, item);
        QJsonObject body = activeAnswer();
        body.insert(u"PopupNews"_s, QJsonArray{item});
        answer(body);
        QVERIFY(!fetch().ok());
        QVERIFY(!m_secure->values.contains(keys::secure::UUID));
    }

    void noAnswerWithinTheDeadline() {
        m_server->setDefaultAnswer(ScriptedAnswer::noAnswer());
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!fetch(std::chrono::milliseconds(300)).ok());
        QVERIFY(nothingStored());
    }

    // The real gateway: an identifier issued and kept, its news taken in, and a deleted news
    // item not coming back with the next startup data.
    void againstTheGateway() {
        GatewayProcess gateway;
        QVERIFY2(gateway.start(), qPrintable(gateway.errorString()));
        StartupFetch::Options options;
        options.gateway = GatewayConfig{gateway.origin(), QString::fromLatin1(gateway.signingKey()),
                                        QString::fromLatin1(gateway.clientToken())};
        options.environmentFile = m_environmentFile;
        options.newsTakenIn = [this] { ++m_newsTakenIn; };
        const auto run = [&] {
            StartupFetch f(m_env->app(), options);
            return await<QJsonObject>([&](QObject* c, Completion<QJsonObject> d) { f.run(c, d); });
        };
        const Result<QJsonObject> first = run();
        QVERIFY2(first.ok(), qPrintable(first.ok() ? QString() : first.error()));
        const QString uuid = m_secure->values.value(keys::secure::UUID);
        QVERIFY(!uuid.isEmpty() && uuid != u"NONE"_s);
        QVERIFY(m_env->app().session().get<QString>(keys::session::Token));
        QVERIFY(m_env->app().globals().waitText);
        QVERIFY(!m_env->app().globals().UsageHelpimageList.isEmpty());
        QList<QJsonObject> news = storedNews();
        QVERIFY(news.size() >= 2);
        QCOMPARE(m_newsTakenIn, 1);

        const QString deleted = news.first().value(u"id"_s).toString();
        auto& db = m_env->app().notificationDatabase();
        QVERIFY(
            awaitStatus([&](QObject* c, StatusCompletion d) { db.deleteNotification(deleted, c, d); }).ok());
        QVERIFY(run().ok());
        QCOMPARE(m_secure->values.value(keys::secure::UUID), uuid); // kept by the gateway
        news = storedNews();
        QVERIFY(std::none_of(news.cbegin(), news.cend(),
                             [&](const QJsonObject& n) { return n.value(u"id"_s).toString() == deleted; }));
        QVERIFY(gateway.stop());
    }

    void aMissingEnvironmentAssetSendsNothing() {
        QFile::remove(m_environmentFile);
        answer(activeAnswer());
        QVERIFY(!fetch().ok());
        QCOMPARE(m_server->startedCount(), 0);
    }
};

SCANVO_TEST_MAIN(TestStartupFetch)
#include "tst_startup_fetch.moc"
