#include "core/gateway/gateway_client.h"
#include "core/gateway/gateway_clock.h"
#include "support/gateway_process.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>

using namespace Qt::StringLiterals;
using namespace scanvo;

namespace {

struct Pending {
    std::optional<GatewayResult> result;
    GatewayCompletion callback() {
        return [this](GatewayResult r) { result = std::move(r); };
    }
};

FormFields serverStatusFields(const QString& token) {
    return {{u"token"_s, token},        {u"Platform"_s, u"windows"_s},   {u"UUID"_s, u"NONE"_s},
            {u"AppVersion"_s, u"21"_s}, {u"FirebaseToken"_s, u"NONE"_s}, {u"command"_s, u"ServerStatus"_s}};
}

} // namespace

// The client against the real gateway: what the one signs, the other accepts.
class TestGatewayRoundtrip : public QObject {
    Q_OBJECT

    test::GatewayProcess m_gateway;

    GatewayConfig config() const {
        return {m_gateway.origin(), QString::fromLatin1(m_gateway.signingKey()),
                QString::fromLatin1(m_gateway.clientToken())};
    }

private slots:
    void initTestCase() { QVERIFY2(m_gateway.start(), qPrintable(m_gateway.errorString())); }
    void init() { GatewayClock::setOffsetMs(0); }
    void cleanupTestCase() { GatewayClock::setOffsetMs(0); }

    void serverStatusIsAcceptedWithTheRightKey() {
        GatewayClient client(config());
        Pending pending;
        client.postForm(serverStatusFields(config().clientToken), this, pending.callback());
        QTRY_VERIFY_WITH_TIMEOUT(pending.result, 15000);
        QVERIFY(pending.result->ok());
        QCOMPARE(pending.result->value().statusCode, 200);
        const std::optional<QJsonObject> answer = pending.result->value().object();
        QVERIFY(answer);
        QVERIFY(answer->value(u"Status"_s).isString());
    }

    void aWrongKeyIsRefused() {
        GatewayConfig wrong = config();
        wrong.signingKey = QString::fromLatin1(test::GatewayProcess::randomSigningKey());
        GatewayClient client(wrong);
        Pending pending;
        client.postForm(serverStatusFields(wrong.clientToken), this, pending.callback());
        QTRY_VERIFY_WITH_TIMEOUT(pending.result, 15000);
        QVERIFY(pending.result->ok()); // every status is an answer on this path
        QCOMPARE(pending.result->value().statusCode, 401);
    }

    void aMachineWhoseClockIsOffIsServedAfterOneMoreSend_data() {
        QTest::addColumn<qint64>("clockOffMs");
        QTest::newRow("20 minutes behind") << qint64(-20 * 60 * 1000);
        QTest::newRow("3 hours ahead") << qint64(3 * 3600 * 1000);
        QTest::newRow("a year behind") << qint64(-365LL * 24 * 3600 * 1000);
    }
    void aMachineWhoseClockIsOffIsServedAfterOneMoreSend() {
        QFETCH(qint64, clockOffMs);
        const auto wrongClock = [clockOffMs] { return QDateTime::currentMSecsSinceEpoch() + clockOffMs; };
        GatewayClient client(config(), wrongClock, GatewayClient::defaultDeadline);
        Pending status;
        client.postForm(serverStatusFields(config().clientToken), this, status.callback());
        QTRY_VERIFY_WITH_TIMEOUT(status.result, 15000);
        QVERIFY(status.result->ok());
        QCOMPARE(status.result->value().statusCode, 200);
        const std::optional<QJsonObject> answer = status.result->value().object();
        QVERIFY(answer);
        QVERIFY(qAbs(GatewayClock::offsetMs() + clockOffMs) < 3000);

        // The multipart form is built and signed again as well.
        GatewayClock::setOffsetMs(0);
        Pending upload;
        client.postMultipart({{u"UploadFileHandle"_s, FilePart{QByteArray(300, 'x'), u"a.png"_s}},
                              {u"command"_s, u"UploadFile"_s},
                              {u"UUID"_s, answer->value(u"UUID"_s).toString()},
                              {u"UToken"_s, answer->value(u"Token"_s).toString()},
                              {u"token"_s, config().clientToken}},
                             CancelToken(), this, upload.callback());
        QTRY_VERIFY_WITH_TIMEOUT(upload.result, 15000);
        QVERIFY2(upload.result->ok(),
                 qPrintable(upload.result->ok() ? QString() : upload.result->error().message));
    }

    void anUploadArrivesWithItsFileName() {
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "PNG"));

        GatewayClient client(config());
        Pending status;
        client.postForm(serverStatusFields(config().clientToken), this, status.callback());
        QTRY_VERIFY_WITH_TIMEOUT(status.result, 15000);
        QVERIFY(status.result->ok() && status.result->value().object());
        const QString userToken = status.result->value().object()->value(u"Token"_s).toString();
        const QString installation = status.result->value().object()->value(u"UUID"_s).toString();

        Pending pending;
        qint64 lastSent = 0, lastTotal = -1;
        client.postMultipart({{u"UploadFileHandle"_s, FilePart{png, u"نمونه \"1\".jpg"_s}},
                              {u"command"_s, u"UploadFile"_s},
                              {u"UUID"_s, installation},
                              {u"UToken"_s, userToken},
                              {u"token"_s, config().clientToken}},
                             CancelToken(), this, pending.callback(), [&](qint64 sent, qint64 total) {
                                 if (total == 0) // Qt's closing report, which the sheet ignores
                                     return;
                                 lastSent = sent;
                                 lastTotal = total;
                             });
        QTRY_VERIFY_WITH_TIMEOUT(pending.result, 15000);
        QVERIFY2(pending.result->ok(),
                 qPrintable(pending.result->ok() ? QString() : pending.result->error().message));
        QVERIFY(pending.result->value().statusCode == 200 || pending.result->value().statusCode == 201);
        const std::optional<QJsonObject> answer = pending.result->value().object();
        QVERIFY(answer);
        QVERIFY(!answer->value(u"message"_s).toString().isEmpty());
        QVERIFY(lastTotal > png.size());
        QCOMPARE(lastSent, lastTotal);
    }
};

SCANVO_TEST_MAIN(TestGatewayRoundtrip)
#include "tst_gateway_roundtrip.moc"
