// The signed envelope as the gateway checks it: signature headers, client token, commands.
#include "gateway_test_client.h"
#include "support/test_main.h"

#include <QDir>
#include <QLocale>
#include <QTimeZone>

using namespace Qt::StringLiterals;
using scanvo::test::GatewayProcess;
using scanvo::test::GatewayTestClient;
using Headers = QList<QPair<QByteArray, QByteArray>>;

class TestGatewayEnvelope : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(m_gateway.start(), qPrintable(m_gateway.errorString()));
        m_client = std::make_unique<GatewayTestClient>(m_gateway);
    }

    void signatureAndToken_data() {
        QTest::addColumn<QString>("headers");
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("status");
        QTest::newRow("good") << u"good"_s << u"right"_s << 200;
        QTest::newRow("timestamp 4 minutes old") << u"old4"_s << u"right"_s << 200;
        QTest::newRow("timestamp 4 minutes ahead") << u"ahead4"_s << u"right"_s << 200;
        QTest::newRow("timestamp 6 minutes old") << u"old6"_s << u"right"_s << 401;
        QTest::newRow("timestamp 6 minutes ahead") << u"ahead6"_s << u"right"_s << 401;
        QTest::newRow("signed with another key") << u"otherKey"_s << u"right"_s << 401;
        QTest::newRow("signature for another timestamp") << u"otherTimestamp"_s << u"right"_s << 401;
        QTest::newRow("signature in upper case") << u"upper"_s << u"right"_s << 401;
        QTest::newRow("timestamp not a number") << u"garbageTimestamp"_s << u"right"_s << 401;
        QTest::newRow("no signature headers") << u"none"_s << u"right"_s << 401;
        QTest::newRow("wrong client token") << u"good"_s << u"wrong"_s << 401;
        QTest::newRow("client token missing") << u"good"_s << u"missing"_s << 401;
    }
    void signatureAndToken() {
        QFETCH(QString, headers);
        QFETCH(QString, token);
        QFETCH(int, status);
        Headers sent;
        const qint64 minute = 60 * 1000;
        if (headers == u"good"_s)
            sent = m_client->signatureHeaders();
        else if (headers == u"old4"_s)
            sent = m_client->signatureHeaders(-4 * minute);
        else if (headers == u"ahead4"_s)
            sent = m_client->signatureHeaders(4 * minute);
        else if (headers == u"old6"_s)
            sent = m_client->signatureHeaders(-6 * minute);
        else if (headers == u"ahead6"_s)
            sent = m_client->signatureHeaders(6 * minute);
        else if (headers == u"otherKey"_s) {
            const QByteArray timestamp = QByteArray::number(QDateTime::currentMSecsSinceEpoch());
            const QByteArray message = "token=" + m_gateway.clientToken() + "&timestamp=" + timestamp;
            sent = {
                {"X-Timestamp", timestamp},
                {"X-Signature", QMessageAuthenticationCode::hash(message, GatewayProcess::randomSigningKey(),
                                                                 QCryptographicHash::Sha256)
                                    .toHex()}};
        } else if (headers == u"otherTimestamp"_s) {
            sent = m_client->signatureHeaders();
            sent[0].second = QByteArray::number(sent[0].second.toLongLong() + 1);
        } else if (headers == u"upper"_s) {
            sent = m_client->signatureHeaders();
            sent[1].second = sent[1].second.toUpper();
        } else if (headers == u"garbageTimestamp"_s) {
            sent = {{"X-Timestamp", "12ab"}, {"X-Signature", m_gateway.signatureFor("12ab")}};
        }
        QList<QPair<QString, QString>> fields = {{u"UUID"_s, u"NONE"_s}, {u"command"_s, u"ServerStatus"_s}};
        if (token == u"right"_s)
            fields.prepend({u"token"_s, QString::fromLatin1(m_gateway.clientToken())});
        else if (token == u"wrong"_s)
            fields.prepend({u"token"_s, QString::fromLatin1(GatewayProcess::randomClientToken())});

        const auto reply = m_client->postForm(fields, sent);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.contentType, "application/json; charset=utf-8"_ba);
        if (status == 401) {
            QVERIFY(!reply.json().contains(u"UUID"_s));
            QVERIFY(reply.json().contains(u"error"_s));
        } else {
            QCOMPARE(reply.json().value(u"Status"_s).toString(), u"Active"_s);
        }
    }

    // A rightly signed request whose time is off is told so, with the gateway's time in the
    // Date header; one not signed with the key learns nothing of the kind.
    void staleTimestampSaysSo_data() {
        QTest::addColumn<qint64>("skewMinutes");
        QTest::addColumn<bool>("rightKey");
        QTest::addColumn<QString>("error");
        QTest::newRow("6 minutes behind") << qint64(-6) << true << u"stale timestamp"_s;
        QTest::newRow("a day ahead") << qint64(24 * 60) << true << u"stale timestamp"_s;
        QTest::newRow("6 minutes behind, another key") << qint64(-6) << false << u"bad signature"_s;
        QTest::newRow("in time, another key") << qint64(0) << false << u"bad signature"_s;
    }
    void staleTimestampSaysSo() {
        QFETCH(qint64, skewMinutes);
        QFETCH(bool, rightKey);
        QFETCH(QString, error);
        Headers sent = m_client->signatureHeaders(skewMinutes * 60 * 1000);
        if (!rightKey) {
            const QByteArray message = "token=" + m_gateway.clientToken() + "&timestamp=" + sent[0].second;
            sent[1].second = QMessageAuthenticationCode::hash(message, GatewayProcess::randomSigningKey(),
                                                              QCryptographicHash::Sha256)
                                 .toHex();
        }
        const QList<QPair<QString, QString>> fields = {
            {u"token"_s, QString::fromLatin1(m_gateway.clientToken())},
            {u"UUID"_s, u"NONE"_s},
            {u"command"_s, u"ServerStatus"_s}};
        const auto reply = m_client->postForm(fields, sent);
        QCOMPARE(reply.status, 401);
        const QString said = reply.json().value(u"error"_s).toString();
        QVERIFY2(said.startsWith(error), qPrintable(said));
        // HTTP's date form, always in GMT.
        QDateTime date = QLocale::c().toDateTime(QString::fromLatin1(reply.header("Date")),
                                                 u"ddd, dd MMM yyyy HH:mm:ss 'GMT'"_s);
        date.setTimeZone(QTimeZone::utc());
        QVERIFY2(date.isValid(), reply.header("Date").constData());
        QVERIFY(qAbs(date.secsTo(QDateTime::currentDateTimeUtc())) < 60);
    }

    // A refused upload stores nothing, whether the signature or the token is wrong.
    void refusedUploadStoresNothing_data() {
        QTest::addColumn<bool>("goodSignature");
        QTest::addColumn<bool>("goodToken");
        QTest::newRow("bad signature") << false << true;
        QTest::newRow("bad client token") << true << false;
    }
    void refusedUploadStoresNothing() {
        QFETCH(bool, goodSignature);
        QFETCH(bool, goodToken);
        const auto [uuid, token] = m_client->newInstallation();
        Headers headers = m_client->signatureHeaders();
        if (!goodSignature)
            headers[1].second = m_gateway.signatureFor("1");
        const QByteArray bytes(200 * 1024, 'x');
        const QString clientToken =
            QString::fromLatin1(goodToken ? m_gateway.clientToken() : "Nottherighttok");
        const auto reply = m_client->postMultipart({{u"command"_s, u"UploadFile"_s},
                                                    {u"UUID"_s, uuid},
                                                    {u"UToken"_s, token},
                                                    {u"token"_s, clientToken}},
                                                   &bytes, headers, u"a.png"_s);
        QCOMPARE(reply.status, 401);
        QVERIFY(QDir(m_gateway.spoolDir()).entryList(QDir::Files).isEmpty());
    }

    void commands_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown command") << u"DeleteEverything"_s << 400;
        QTest::newRow("empty command") << u""_s << 400;
        QTest::newRow("command in other case") << u"serverstatus"_s << 400;
        QTest::newRow("ServerStatus") << u"ServerStatus"_s << 200;
    }
    void commands() {
        QFETCH(QString, command);
        QFETCH(int, status);
        const auto reply = m_client->postForm({{u"token"_s, QString::fromLatin1(m_gateway.clientToken())},
                                               {u"UUID"_s, u"NONE"_s},
                                               {u"command"_s, command}},
                                              m_client->signatureHeaders());
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.contentType, "application/json; charset=utf-8"_ba);
        QVERIFY(!reply.json().isEmpty());
    }

    void otherPathsAndMethods_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::newRow("GET on the gateway path")
            << "GET /api/scanvoapp/dart/getway HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"_ba << 405;
        QTest::newRow("unknown path")
            << "POST /api/other HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"_ba
            << 404;
        QTest::newRow("header block too large")
            << "GET / HTTP/1.1\r\nHost: x\r\nX-Big: "_ba + QByteArray(100 * 1024, 'a') + "\r\n\r\n"_ba << 431;
    }
    void otherPathsAndMethods() {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        const QByteArray response = scanvo::test::rawExchange(m_gateway.origin(), request);
        QCOMPARE(scanvo::test::statusOfRaw(response), status);
        // Still serving afterwards.
        QCOMPARE(m_client->serverStatus().status, 200);
    }

    // The log has one line per request and never a secret.
    void logHoldsNoSecrets() {
        const auto [uuid, token] = m_client->newInstallation();
        const auto headers = m_client->signatureHeaders();
        m_client->serverStatus(uuid);
        const QByteArray log = m_gateway.log();
        QVERIFY(log.contains("ServerStatus 200"));
        QVERIFY(!log.contains(m_gateway.clientToken()));
        QVERIFY(!log.contains(m_gateway.signingKey()));
        QVERIFY(!log.contains(token.toLatin1()));
        QVERIFY(!log.contains(headers[1].second));
    }

    void cleanupTestCase() {
        const bool stopped = m_gateway.stop();
        if (!stopped)
            qWarning("exit %d: %s", m_gateway.process().exitCode(), m_gateway.log().right(900).constData());
        QVERIFY(stopped);
    }

private:
    GatewayProcess m_gateway;
    std::unique_ptr<GatewayTestClient> m_client;
};

SCANVO_TEST_MAIN(TestGatewayEnvelope)
#include "tst_gateway_envelope.moc"
