// ServerStatus as the app reads it, the addresses it hands out, and how the gateway starts.
#include "gateway_test_client.h"
#include "support/test_main.h"

#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslKey>

using namespace Qt::StringLiterals;
using scanvo::test::GatewayProcess;
using scanvo::test::GatewayTestClient;

namespace {

// Every leaf of the answer is text: the app reads numbers as text too.
void collectNonText(const QJsonValue& value, const QString& where, QStringList& out) {
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            collectNonText(it.value(), where + u"."_s + it.key(), out);
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            collectNonText(array[i], where + u"["_s + QString::number(i) + u"]"_s, out);
    } else if (!value.isString()) {
        out << where;
    }
}

void collectAddresses(const QJsonValue& value, const QString& key, QList<QPair<QString, QString>>& out) {
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            collectAddresses(it.value(), it.key(), out);
    } else if (value.isArray()) {
        for (const QJsonValue& element : value.toArray())
            collectAddresses(element, key, out);
    } else if (value.toString().startsWith(u"http"_s)) {
        out.append({key, value.toString()});
    }
}

QString binary() {
    return QStringLiteral(SCANVO_GATEWAY_BINARY);
}

} // namespace

class TestGatewayStartup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(m_gateway.start(), qPrintable(m_gateway.errorString()));
        m_client = std::make_unique<GatewayTestClient>(m_gateway);
    }

    void issuesAndKeepsInstallations() {
        static const QRegularExpression uuidForm(
            u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_s);
        const QJsonObject first = m_client->serverStatus(u"NONE"_s).json();
        const QString uuid = first.value(u"UUID"_s).toString();
        const QString token = first.value(u"Token"_s).toString();
        QVERIFY2(uuidForm.match(uuid).hasMatch(), qPrintable(uuid));
        QVERIFY(token.size() >= 16);

        const QJsonObject again = m_client->serverStatus(uuid).json();
        QCOMPARE(again.value(u"UUID"_s).toString(), uuid);
        const QString newToken = again.value(u"Token"_s).toString();
        QVERIFY(newToken != token);

        const QJsonObject other = m_client->serverStatus(u"NONE"_s).json();
        QVERIFY(other.value(u"UUID"_s).toString() != uuid);
        const QJsonObject unknown = m_client->serverStatus(u"0f0f0f0f-0000-4000-8000-000000000000"_s).json();
        QVERIFY(unknown.value(u"UUID"_s).toString() != u"0f0f0f0f-0000-4000-8000-000000000000"_s);

        // Only the latest token of an installation is good for its uploads.
        const QByteArray picture(100, 'p');
        QCOMPARE(m_client->uploadFile(uuid, token, picture).status, 401);
        QCOMPARE(m_client->uploadFile(uuid, newToken, picture).status, 200);
        QCOMPARE(m_client->uploadFile(other.value(u"UUID"_s).toString(), newToken, picture).status, 401);
    }

    void answerHasContentForEveryScreen() {
        const auto reply = m_client->serverStatus();
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.contentType, "application/json; charset=utf-8"_ba);
        const QJsonObject answer = reply.json();
        QStringList nonText;
        collectNonText(answer, u"answer"_s, nonText);
        QVERIFY2(nonText.isEmpty(), qPrintable(nonText.join(u", "_s)));

        QCOMPARE(answer.value(u"Status"_s).toString(), u"Active"_s);
        QCOMPARE(answer.value(u"WindowsMinimumVersion"_s).toString(), u"20"_s);
        QCOMPARE(answer.value(u"WindowsLastVersion"_s).toString(), u"21"_s);
        bool isNumber = false;
        QVERIFY(answer.value(u"FreeConvertDelay"_s).toString().toInt(&isNumber) >= 0 && isNumber);
        QCOMPARE(answer.value(u"TranslateService"_s).toString(), u"disable"_s);
        for (const QString& page : {u"UpdateLink"_s, u"SupportURL"_s, u"ApiPage"_s, u"AboutusPage"_s})
            QVERIFY2(answer.value(page).toString().startsWith(m_gateway.origin() + u"/"_s), qPrintable(page));

        QVERIFY(answer.value(u"Converts"_s).toArray().size() >= 5);
        QVERIFY(answer.value(u"Services"_s).toArray().size() >= 3);
        for (const QString& list : {u"Converts"_s, u"Services"_s}) {
            for (const QJsonValue& entry : answer.value(list).toArray()) {
                for (const QString& key : {u"image"_s, u"label"_s, u"url"_s})
                    QVERIFY2(!entry[key].toString().isEmpty(), qPrintable(list + u"."_s + key));
            }
        }
        QVERIFY(answer.value(u"Slider"_s).toArray().size() >= 3);
        for (const QJsonValue& ad : answer.value(u"Slider"_s).toArray()) {
            for (const QString& key : {u"title"_s, u"subtitle"_s, u"url"_s, u"image"_s})
                QVERIFY2(!ad[key].toString().isEmpty(), qPrintable(key));
        }
        QVERIFY(answer.value(u"StartupImages"_s).toArray().size() >= 2);
        const QJsonObject wait = answer.value(u"WaitText"_s).toArray().first().toObject();
        QVERIFY(!wait.value(u"text"_s).toString().isEmpty() &&
                !wait.value(u"link_text"_s).toString().isEmpty() &&
                !wait.value(u"link_url"_s).toString().isEmpty());
        const QJsonObject ad = answer.value(u"ConvertPageAds"_s).toArray().first().toObject();
        QVERIFY(!ad.value(u"title"_s).toString().isEmpty() && !ad.value(u"url"_s).toString().isEmpty());
    }

    // News keep their ids from answer to answer and expire some time after now.
    void newsItems() {
        const QJsonArray news = m_client->serverStatus().json().value(u"PopupNews"_s).toArray();
        const QJsonArray later = m_client->serverStatus().json().value(u"PopupNews"_s).toArray();
        QVERIFY(news.size() >= 2);
        QCOMPARE(later.size(), news.size());
        for (qsizetype i = 0; i < news.size(); ++i) {
            const QJsonObject item = news[i].toObject();
            QStringList keys = item.keys();
            keys.sort();
            QCOMPARE(keys,
                     (QStringList{u"body"_s, u"expdate"_s, u"id"_s, u"imageurl"_s, u"title"_s, u"url"_s}));
            QCOMPARE(later[i].toObject().value(u"id"_s), item.value(u"id"_s));
            const QDateTime expiry =
                QDateTime::fromString(item.value(u"expdate"_s).toString(), u"yyyy-MM-dd HH:mm:ss"_s);
            QVERIFY2(expiry.isValid(), qPrintable(item.value(u"expdate"_s).toString()));
            QVERIFY(expiry > QDateTime::currentDateTime().addDays(1));
        }
    }

    // Every picture, icon and page address of the answer is served, with its type.
    void everyAddressIsServed() {
        QList<QPair<QString, QString>> addresses;
        collectAddresses(m_client->serverStatus().json(), {}, addresses);
        QVERIFY(addresses.size() >= 20);
        for (const auto& [key, address] : addresses) {
            const auto reply = m_client->get(QUrl(address));
            QVERIFY2(reply.status == 200, qPrintable(address));
            QVERIFY2(!reply.body.isEmpty(), qPrintable(address));
            QByteArray expected = "text/html; charset=utf-8";
            if (key == u"image"_s && address.endsWith(u".svg"_s))
                expected = "image/svg+xml";
            else if (key == u"image"_s || key == u"imageurl"_s)
                expected = "image/png";
            QVERIFY2(reply.contentType == expected,
                     qPrintable(address + u" "_s + QString::fromLatin1(reply.contentType)));
        }
    }

    // What the configuration changes in the answer.
    void configuredAnswers_data() {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("translation address given")
            << R"({"translateUrl": "https://translate.example/api?client=app"})"_ba << u"TranslateService"_s
            << u"enable"_s;
        QTest::newRow("translation address is handed on")
            << R"({"translateUrl": "https://translate.example/api?client=app"})"_ba << u"TranslateUrl"_s
            << u"https://translate.example/api?client=app"_s;
        QTest::newRow("public origin for pictures")
            << R"({"publicOrigin": "https://cdn.example"})"_ba << u"AboutusPage"_s
            << u"https://cdn.example/static/pages/about.html"_s;
        QTest::newRow("maintenance") << R"({"maintenance": true})"_ba << u"Status"_s << u"Maintenance"_s;
        QTest::newRow("maintenance with its own word")
            << R"({"maintenance": true, "maintenanceStatus": "Closed"})"_ba << u"Status"_s << u"Closed"_s;
    }
    void configuredAnswers() {
        QFETCH(QByteArray, config);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        GatewayProcess gateway;
        GatewayProcess::Options options;
        options.config = QJsonDocument::fromJson(config).object();
        QVERIFY2(gateway.start(options), qPrintable(gateway.errorString()));
        GatewayTestClient client(gateway);
        const QJsonObject answer = client.serverStatus().json();
        QCOMPARE(answer.value(key).toString(), expected);
        if (options.config.value(u"maintenance"_s).toBool()) {
            QVERIFY(!answer.contains(u"UUID"_s));
            QCOMPARE(client.uploadFile(u"NONE"_s, {}, "x"_ba).status, 503);
        }
        QVERIFY(gateway.stop());
    }

    void refusesToStart_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no signing key")
            << QStringList{u"--client-token-file"_s, u"@token"_s} << u"no signing key"_s;
        QTest::newRow("no client token")
            << QStringList{u"--signing-key-file"_s, u"@key"_s} << u"no client token"_s;
        QTest::newRow("key file missing") << QStringList{u"--signing-key-file"_s, u"/nonexistent/key"_s,
                                                         u"--client-token-file"_s, u"@token"_s}
                                          << u"cannot read the signing key file"_s;
        QTest::newRow("plain HTTP off loopback")
            << QStringList{u"--signing-key-file"_s, u"@key"_s,     u"--client-token-file"_s, u"@token"_s,
                           u"--listen"_s,           u"0.0.0.0:0"_s}
            << u"refusing to serve plain HTTP"_s;
        QTest::newRow("certificate without key")
            << QStringList{u"--signing-key-file"_s, u"@key"_s, u"--client-token-file"_s, u"@token"_s,
                           u"--tls-cert"_s,         u"@key"_s}
            << u"both --tls-cert and --tls-key"_s;
        QTest::newRow("unknown option") << QStringList{u"--fast"_s} << u"unknown option"_s;
        QTest::newRow("bad listen address") << QStringList{u"--listen"_s, u"localhost"_s} << u"HOST:PORT"_s;
        QTest::newRow("number in the startup data") << QStringList{u"--signing-key-file"_s,
                                                                   u"@key"_s,
                                                                   u"--client-token-file"_s,
                                                                   u"@token"_s,
                                                                   u"--listen"_s,
                                                                   u"127.0.0.1:0"_s,
                                                                   u"--data-dir"_s,
                                                                   u"@numberdata"_s}
                                                    << u"FreeConvertDelay must be text"_s;
        // Read when the configuration is, not later inside each recognition worker.
        QTest::newRow("recognition setting out of range")
            << QStringList{u"--signing-key-file"_s,
                           u"@key"_s,
                           u"--client-token-file"_s,
                           u"@token"_s,
                           u"--listen"_s,
                           u"127.0.0.1:0"_s,
                           u"--config"_s,
                           u"@badocr.json"_s}
            << u"badocr.json: ocr.targetXHeight must be between"_s;
    }
    void refusesToStart() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        writeFile(dir.filePath(u"key"_s), GatewayProcess::randomSigningKey());
        writeFile(dir.filePath(u"token"_s), GatewayProcess::randomClientToken());
        QDir().mkpath(dir.filePath(u"numberdata"_s));
        writeFile(dir.filePath(u"numberdata/startup.json"_s), R"({"FreeConvertDelay": 30})");
        writeFile(dir.filePath(u"badocr.json"_s), R"({"ocr": {"targetXHeight": 1000}})");
        for (QString& argument : arguments)
            if (argument.startsWith(u'@'))
                argument = dir.filePath(argument.mid(1));
        arguments << u"--spool-dir"_s << dir.filePath(u"spool"_s);
        QProcess process;
        process.start(binary(), arguments);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit); // refused, not crashed
        QVERIFY(process.exitCode() != 0);
        const QString error = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }

    // A host name that stands for loopback alone is as good as the address itself.
    void listensOnLoopbackName() {
        GatewayProcess gateway;
        GatewayProcess::Options options;
        options.arguments = {u"--listen"_s, u"localhost:0"_s}; // after the launcher's own, so it wins
        QVERIFY2(gateway.start(options), qPrintable(gateway.errorString()));
        QVERIFY2(gateway.origin().startsWith(u"http://127.0.0.1:"_s), qPrintable(gateway.origin()));
        GatewayTestClient client(gateway);
        QCOMPARE(client.serverStatus().status, 200);
        QVERIFY(gateway.stop());
    }

    void helpListsEveryFlag() {
        QProcess process;
        process.start(binary(), {u"--help"_s});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        const QString help = QString::fromUtf8(process.readAllStandardOutput());
        for (const QString& flag : {u"--config"_s, u"--listen"_s, u"--signing-key-file"_s,
                                    u"--client-token-file"_s, u"--data-dir"_s, u"--spool-dir"_s,
                                    u"--workers"_s, u"--tls-cert"_s, u"--tls-key"_s, u"--help"_s})
            QVERIFY2(help.contains(flag), qPrintable(flag));
    }

    // The limits of the configuration file are listed with their defaults.
    void helpListsTheLimits() {
        QProcess process;
        process.start(binary(), {u"--help"_s});
        QVERIFY(process.waitForFinished(30000));
        const QString help = QString::fromUtf8(process.readAllStandardOutput());
        for (const QString& limit :
             {u"maxUploadBytes = 67108864"_s, u"maxInstallations = 100000"_s,
              u"newInstallationsPerAddress = {\"amount\": 60, \"periodSeconds\": 3600}"_s,
              u"conversionsPerAddress = {\"amount\": 60, \"periodSeconds\": 600}"_s,
              u"installationInUseAfterConversionSeconds = 86400"_s,
              u"uploadBytesPerAddress = {\"amount\": 268435456, \"periodSeconds\": 600}"_s,
              u"perIpConnectionLimit = 32"_s, u"requestTimeLimitSeconds = 300"_s,
              u"uploadMaxAgeSeconds = 300"_s, u"decodeMemoryBytes = 0"_s})
            QVERIFY2(help.contains(limit), qPrintable(limit));
    }

    // With a certificate the gateway speaks HTTPS; a client that trusts it gets the answer.
    void servesHttps() {
        QTemporaryDir dir;
        const QString key = dir.filePath(u"tls.key"_s);
        const QString certificate = dir.filePath(u"tls.crt"_s);
        QProcess openssl;
        openssl.start(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
                                     u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s, u"-keyout"_s, key,
                                     u"-out"_s, certificate, u"-days"_s, u"2"_s, u"-subj"_s,
                                     u"/CN=127.0.0.1"_s, u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s});
        QVERIFY(openssl.waitForFinished(60000));
        QCOMPARE(openssl.exitCode(), 0);

        GatewayProcess gateway;
        GatewayProcess::Options options;
        options.arguments = {u"--tls-cert"_s, certificate, u"--tls-key"_s, key};
        QVERIFY2(gateway.start(options), qPrintable(gateway.errorString()));
        QVERIFY(gateway.origin().startsWith(u"https://127.0.0.1:"_s));

        QFile pem(certificate);
        QVERIFY(pem.open(QIODevice::ReadOnly));
        QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
        trusted.addCaCertificates(QSslCertificate::fromData(pem.readAll()));
        const QSslConfiguration previous = QSslConfiguration::defaultConfiguration();
        QSslConfiguration::setDefaultConfiguration(trusted);
        GatewayTestClient client(gateway);
        const auto reply = client.serverStatus();
        QSslConfiguration::setDefaultConfiguration(previous);
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.json().value(u"AboutusPage"_s).toString().startsWith(gateway.origin()));
        QVERIFY(gateway.stop());
    }

    void cleanupTestCase() { QVERIFY(m_gateway.stop()); }

private:
    static void writeFile(const QString& path, const QByteArray& content) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    GatewayProcess m_gateway;
    std::unique_ptr<GatewayTestClient> m_client;
};

SCANVO_TEST_MAIN(TestGatewayStartup)
#include "tst_gateway_startup.moc"
