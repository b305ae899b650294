// Two real gateways sharing one Redis and one spool folder, reached directly: what one
// stores the other serves, the cooldown is one for both, the health check follows the store,
// and Redis going away means 503 with the reason until it is back, without a restart.
#include "gateway_test_client.h"
#include "support/redis_process.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QNetworkReply>

using namespace Qt::StringLiterals;
using scanvo::test::GatewayProcess;
using scanvo::test::GatewayTestClient;

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestGatewaySharedStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void uploadOnOneConvertOnTheOther();
    void cooldownIsSharedAndOneConversionWins();
    void healthFollowsTheStore();
    void storeGoneMeans503AndServiceComesBack();
    void configurationErrors_data();
    void configurationErrors();

private:
    GatewayProcess::Options optionsFor(const QByteArray& key, const QByteArray& token) const;

    QTemporaryDir m_dir;
    scanvo::test::RedisProcess m_redis;
    GatewayProcess m_first;
    GatewayProcess m_second;
    std::unique_ptr<GatewayTestClient> m_a;
    std::unique_ptr<GatewayTestClient> m_b;
    QByteArray m_page;
};

GatewayProcess::Options TestGatewaySharedStore::optionsFor(const QByteArray& key,
                                                           const QByteArray& token) const {
    GatewayProcess::Options options;
    options.workers = 1;
    options.signingKey = key;
    options.clientToken = token;
    options.spoolDir = m_dir.filePath(u"spool"_s);
    options.config = QJsonObject{{u"store"_s, u"redis"_s},
                                 {u"startupDataFile"_s, m_dir.filePath(u"startup.json"_s)},
                                 {u"redis"_s, QJsonObject{{u"address"_s, m_redis.address()},
                                                          {u"passwordFile"_s, m_redis.passwordFile()}}}};
    return options;
}

void TestGatewaySharedStore::initTestCase() {
    m_page = readFile(scanvo::test::fixture(u"ocr/clean-naskh.png"_s));
    QVERIFY(!m_page.isEmpty());
    QFile original(QStringLiteral(SCANVO_SOURCE_DIR "/gateway/data/startup.json"));
    QVERIFY(original.open(QIODevice::ReadOnly));
    QJsonObject data = QJsonDocument::fromJson(original.readAll()).object();
    data[u"FreeConvertDelay"_s] = u"600"_s;
    QFile copy(m_dir.filePath(u"startup.json"_s));
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(QJsonDocument(data).toJson());
    copy.close();

    QVERIFY2(m_redis.start(), qPrintable(m_redis.errorString()));
    const QByteArray key = GatewayProcess::randomSigningKey();
    const QByteArray token = GatewayProcess::randomClientToken();
    QVERIFY2(m_first.start(optionsFor(key, token)), qPrintable(m_first.errorString()));
    QVERIFY2(m_second.start(optionsFor(key, token)), qPrintable(m_second.errorString()));
    m_a = std::make_unique<GatewayTestClient>(m_first);
    m_b = std::make_unique<GatewayTestClient>(m_second);
}

// The installation made on the first gateway uploads on the second, and the first converts
// the upload from the shared folder and removes it from there.
void TestGatewaySharedStore::uploadOnOneConvertOnTheOther() {
    const auto [uuid, token] = m_a->newInstallation();
    QVERIFY(!uuid.isEmpty());
    const auto upload = m_b->uploadFile(uuid, token, m_page);
    QCOMPARE(upload.status, 200);
    const QString name = upload.json().value(u"message"_s).toString();
    const QString path = m_dir.filePath(u"spool/"_s + name);
    QVERIFY(QFile::exists(path));

    const auto reply = m_a->convertFile(uuid, token, name);
    QCOMPARE(reply.status, 200);
    const QString text = reply.json().value(u"Status"_s).toString();
    QVERIFY2(!text.isEmpty() && text != u"ConvertError"_s, qPrintable(text));
    QVERIFY(!QFile::exists(path));
    // Converted once, whichever gateway is asked next.
    QCOMPARE(m_b->convertFile(uuid, token, name).status, 404);
    QCOMPARE(m_a->convertFile(uuid, token, name).status, 404);

    // The token that ServerStatus on one gateway replaced is refused on the other.
    const auto renewed = m_b->serverStatus(uuid).json();
    QCOMPARE(renewed.value(u"UUID"_s).toString(), uuid);
    QCOMPARE(m_a->uploadFile(uuid, token, m_page).status, 401);
}

// Two conversions of one installation sent at the same moment to the two gateways: one
// text, one 429; the delivered text starts the cooldown on both.
void TestGatewaySharedStore::cooldownIsSharedAndOneConversionWins() {
    const auto [uuid, token] = m_a->newInstallation();
    QStringList names;
    for (GatewayTestClient* client : {m_a.get(), m_b.get(), m_a.get()})
        names << client->uploadFile(uuid, token, m_page).json().value(u"message"_s).toString();
    QNetworkReply* one = m_a->startConvertFile(uuid, token, names[0]);
    QNetworkReply* two = m_b->startConvertFile(uuid, token, names[1]);
    const auto first = m_a->wait(one);
    const auto second = m_b->wait(two);
    QList<int> statuses = {first.status, second.status};
    std::sort(statuses.begin(), statuses.end());
    QCOMPARE(statuses, (QList<int>{200, 429}));
    const auto& refused = first.status == 429 ? first : second;
    QVERIFY(!refused.header("Retry-After").isEmpty());

    // Within the cooldown on either gateway; the refused upload is still there to convert later.
    QCOMPARE(m_b->convertFile(uuid, token, names[2]).status, 429);
    QCOMPARE(m_a->convertFile(uuid, token, names[2]).status, 429);
}

void TestGatewaySharedStore::healthFollowsTheStore() {
    const QUrl health(m_first.origin() + u"/health"_s);
    const auto up = m_a->get(health);
    QCOMPARE(up.status, 200);
    QCOMPARE(up.json().value(u"status"_s).toString(), u"ok"_s);

    // The memory store is always there.
    GatewayProcess alone;
    QVERIFY2(alone.start(), qPrintable(alone.errorString()));
    GatewayTestClient client(alone);
    QCOMPARE(client.get(QUrl(alone.origin() + u"/health"_s)).status, 200);
}

void TestGatewaySharedStore::storeGoneMeans503AndServiceComesBack() {
    const auto [uuid, token] = m_a->newInstallation();
    const QDir spool(m_dir.filePath(u"spool"_s));
    const QStringList stored = spool.entryList(QDir::Files | QDir::Hidden);
    QVERIFY(m_redis.stop());

    const QUrl health(m_second.origin() + u"/health"_s);
    const auto down = m_b->get(health);
    QCOMPARE(down.status, 503);
    QVERIFY2(down.json().value(u"error"_s).toString().contains(u"store"_s), down.body.constData());
    for (GatewayTestClient* client : {m_a.get(), m_b.get()}) {
        const auto status = client->serverStatus();
        QCOMPARE(status.status, 503);
        QVERIFY2(status.json().value(u"error"_s).toString().contains(u"store"_s), status.body.constData());
        QVERIFY(!status.header("Retry-After").isEmpty());
        // No installation is made up meanwhile, nor an upload kept.
        QCOMPARE(client->uploadFile(uuid, token, m_page).status, 503);
    }
    QCOMPARE(spool.entryList(QDir::Files | QDir::Hidden), stored);
    QVERIFY(m_first.process().state() == QProcess::Running);
    QVERIFY(m_second.process().state() == QProcess::Running);

    QVERIFY2(m_redis.start(), qPrintable(m_redis.errorString()));
    QCOMPARE(m_b->get(health).status, 200);
    const auto [fresh, freshToken] = m_b->newInstallation();
    QVERIFY(!fresh.isEmpty());
    const auto upload = m_a->uploadFile(fresh, freshToken, m_page);
    QCOMPARE(upload.status, 200);
    QCOMPARE(m_b->convertFile(fresh, freshToken, upload.json().value(u"message"_s).toString()).status, 200);
}

void TestGatewaySharedStore::configurationErrors_data() {
    QTest::addColumn<QJsonObject>("config");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown store") << QJsonObject{{u"store"_s, u"disk"_s}} << u"\"memory\" or \"redis\""_s;
    QTest::newRow("redis without an address")
        << QJsonObject{{u"store"_s, u"redis"_s}} << u"address of Redis"_s;
    QTest::newRow("bad address") << QJsonObject{{u"store"_s, u"redis"_s},
                                                {u"redis"_s, QJsonObject{{u"address"_s, u"no-port"_s}}}}
                                 << u"HOST:PORT or unix:PATH"_s;
    QTest::newRow("password file missing")
        << QJsonObject{{u"store"_s, u"redis"_s},
                       {u"redis"_s, QJsonObject{{u"address"_s, u"127.0.0.1:1"_s},
                                                {u"passwordFile"_s, u"/nonexistent/pw"_s}}}}
        << u"Redis password file"_s;
}

void TestGatewaySharedStore::configurationErrors() {
    QFETCH(QJsonObject, config);
    QFETCH(QString, message);
    GatewayProcess gateway;
    GatewayProcess::Options options;
    options.config = config;
    options.startTimeoutMs = 20000;
    QVERIFY(!gateway.start(options));
    QVERIFY2(gateway.errorString().contains(message), qPrintable(gateway.errorString()));
}

SCANVO_TEST_MAIN(TestGatewaySharedStore)
#include "tst_gateway_shared_store.moc"
