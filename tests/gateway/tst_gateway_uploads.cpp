// UploadFile: where the bytes go, who may upload, and every refusal (the server keeps serving).
#include "gateway_test_client.h"
#include "support/test_main.h"

#include <QDir>
#include <QRegularExpression>
#include <QTcpSocket>

using namespace Qt::StringLiterals;
using scanvo::test::GatewayProcess;
using scanvo::test::GatewayTestClient;

namespace {

constexpr int uploadLimit = 1 << 20;

// A multipart body written by hand, so that tests can also break it.
struct RawForm {
    QByteArray boundary = "----scanvo-test-boundary";
    QByteArray body;
    void field(const QByteArray& name, const QByteArray& value) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
                value + "\r\n";
    }
    void file(const QByteArray& name, const QByteArray& bytes) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name +
                "\"; filename=\"p.png\"\r\nContent-Type: application/octet-stream\r\n\r\n" + bytes + "\r\n";
    }
    void end() { body += "--" + boundary + "--\r\n"; }
};

QByteArray chunked(const QByteArray& body) {
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += 65536) {
        const QByteArray chunk = body.mid(at, 65536);
        out += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return out + "0\r\n\r\n";
}

} // namespace

class TestGatewayUploads : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        GatewayProcess::Options options;
        options.config = QJsonObject{{u"limits"_s, QJsonObject{{u"maxUploadBytes"_s, uploadLimit},
                                                               {u"maxPendingUploadsPerInstallation"_s, 3}}}};
        QVERIFY2(m_gateway.start(options), qPrintable(m_gateway.errorString()));
        m_client = std::make_unique<GatewayTestClient>(m_gateway);
    }

    void init() {
        // Each case starts from an empty spool.
        const auto [uuid, token] = m_client->newInstallation();
        m_uuid = uuid;
        m_token = token;
        QDir spool(m_gateway.spoolDir());
        for (const QString& name : spool.entryList(QDir::Files))
            spool.remove(name);
    }

    // The bytes land under a fresh random name; the client's name never reaches a path.
    void storesUnderFreshName() {
        const QByteArray bytes = QByteArray(300 * 1024, 'a') + "end";
        const auto first = m_client->uploadFile(m_uuid, m_token, bytes, u"../../escape.png"_s);
        QCOMPARE(first.status, 200);
        QCOMPARE(first.contentType, "application/json; charset=utf-8"_ba);
        const QString name = first.json().value(u"message"_s).toString();
        static const QRegularExpression form(u"^[0-9a-f]{32}$"_s);
        QVERIFY2(form.match(name).hasMatch(), qPrintable(name));
        const auto second = m_client->uploadFile(m_uuid, m_token, bytes, u"../../escape.png"_s);
        QVERIFY(second.json().value(u"message"_s).toString() != name);

        QStringList stored = QDir(m_gateway.spoolDir()).entryList(QDir::Files);
        QCOMPARE(stored.size(), 2);
        QVERIFY(stored.contains(name));
        QFile file(m_gateway.spoolDir() + u"/"_s + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QVERIFY(!QFile::exists(QDir(m_gateway.spoolDir()).filePath(u"../../escape.png"_s)));
        QVERIFY(!QFile::exists(QDir(m_gateway.folder()).filePath(u"escape.png"_s)));
    }

    // The largest allowed file still goes through.
    void fileAtTheLimit() {
        const QByteArray bytes(uploadLimit, 'z');
        QCOMPARE(m_client->uploadFile(m_uuid, m_token, bytes).status, 200);
    }

    void refusals_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::newRow("token of another installation") << u"foreignToken"_s << 401;
        QTest::newRow("unknown installation") << u"unknownUuid"_s << 401;
        QTest::newRow("no UToken") << u"noUToken"_s << 401;
        QTest::newRow("file part missing") << u"noFile"_s << 400;
        QTest::newRow("empty file") << u"emptyFile"_s << 400;
        QTest::newRow("file over the limit") << u"overLimit"_s << 413;
        QTest::newRow("declared length over the limit") << u"declaredOver"_s << 413;
        QTest::newRow("chunked body over the limit") << u"chunkedOver"_s << 413;
        QTest::newRow("garbage multipart") << u"garbage"_s << 400;
        QTest::newRow("multipart without boundary") << u"noBoundary"_s << 400;
        QTest::newRow("two file parts") << u"twoFiles"_s << 400;
        QTest::newRow("field too large") << u"bigField"_s << 413;
        QTest::newRow("not a form") << u"json"_s << 400;
    }
    void refusals() {
        QFETCH(QString, kind);
        QFETCH(int, status);
        const QString clientToken = QString::fromLatin1(m_gateway.clientToken());
        const QByteArray picture(50 * 1024, 'p');
        int answered = 0;
        if (kind == u"foreignToken"_s || kind == u"unknownUuid"_s || kind == u"noUToken"_s) {
            const auto other = m_client->newInstallation();
            QList<QPair<QString, QString>> fields = {{u"command"_s, u"UploadFile"_s},
                                                     {u"token"_s, clientToken}};
            if (kind == u"foreignToken"_s)
                fields << QPair{u"UUID"_s, m_uuid} << QPair{u"UToken"_s, other.second};
            else if (kind == u"unknownUuid"_s)
                fields << QPair{u"UUID"_s, u"NONE"_s} << QPair{u"UToken"_s, m_token};
            else
                fields << QPair{u"UUID"_s, m_uuid};
            answered =
                m_client->postMultipart(fields, &picture, m_client->signatureHeaders(), u"a.png"_s).status;
        } else if (kind == u"noFile"_s) {
            answered = m_client
                           ->postMultipart({{u"command"_s, u"UploadFile"_s},
                                            {u"UUID"_s, m_uuid},
                                            {u"UToken"_s, m_token},
                                            {u"token"_s, clientToken}},
                                           nullptr, m_client->signatureHeaders())
                           .status;
        } else if (kind == u"emptyFile"_s) {
            answered = m_client->uploadFile(m_uuid, m_token, QByteArray()).status;
        } else if (kind == u"overLimit"_s) {
            answered = m_client->uploadFile(m_uuid, m_token, QByteArray(uploadLimit + 1, 'o')).status;
        } else {
            RawForm form;
            form.field("command", "UploadFile");
            form.field("UUID", m_uuid.toLatin1());
            form.field("UToken", m_token.toLatin1());
            form.field("token", clientToken.toLatin1());
            QByteArray contentType = "multipart/form-data; boundary=" + form.boundary;
            bool isChunked = false;
            QByteArray declaredLength;
            if (kind == u"declaredOver"_s) {
                form.file("UploadFileHandle", QByteArray(1024, 'd'));
                form.end();
                declaredLength = QByteArray::number(2 * uploadLimit);
            } else if (kind == u"chunkedOver"_s) {
                form.file("UploadFileHandle", QByteArray(uploadLimit + 200 * 1024, 'c'));
                form.end();
                isChunked = true;
            } else if (kind == u"garbage"_s) {
                form.body += "--" + form.boundary + "\r\nthis is not a part header\r\n\x01\x02\x03";
            } else if (kind == u"noBoundary"_s) {
                form.file("UploadFileHandle", picture);
                form.end();
                contentType = "multipart/form-data";
            } else if (kind == u"twoFiles"_s) {
                form.file("UploadFileHandle", picture);
                form.file("UploadFileHandle", picture);
                form.end();
            } else if (kind == u"bigField"_s) {
                form.field("extra", QByteArray(100 * 1024, 'f'));
                form.file("UploadFileHandle", picture);
                form.end();
            } else if (kind == u"json"_s) {
                form.body = R"({"command": "UploadFile"})";
                contentType = "application/json";
            }
            const auto headers = m_client->signatureHeaders();
            QByteArray request =
                "POST /api/scanvoapp/dart/getway HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                "Content-Type: " +
                contentType + "\r\nX-Timestamp: " + headers[0].second +
                "\r\nX-Signature: " + headers[1].second + "\r\n";
            if (isChunked)
                request += "Transfer-Encoding: chunked\r\n\r\n" + chunked(form.body);
            else
                request +=
                    "Content-Length: " +
                    (declaredLength.isEmpty() ? QByteArray::number(form.body.size()) : declaredLength) +
                    "\r\n\r\n" + form.body;
            const QByteArray response = scanvo::test::rawExchange(m_gateway.origin(), request);
            answered = scanvo::test::statusOfRaw(response);
            if (answered != 0)
                QVERIFY2(response.contains("application/json; charset=utf-8"),
                         response.left(400).constData());
        }
        QCOMPARE(answered, status);
        QVERIFY(QDir(m_gateway.spoolDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QCOMPARE(m_client->serverStatus(m_uuid).status, 200);
    }

    // Past the bound an installation's oldest unconverted upload is given up.
    void pendingUploadsAreBounded() {
        QStringList names;
        for (int i = 0; i < 4; ++i)
            names << m_client->uploadFile(m_uuid, m_token, QByteArray(1000, char('0' + i)))
                         .json()
                         .value(u"message"_s)
                         .toString();
        const QStringList stored = QDir(m_gateway.spoolDir()).entryList(QDir::Files);
        QCOMPARE(stored.size(), 3);
        QVERIFY(!stored.contains(names[0]));
        QCOMPARE(m_client->convertFile(m_uuid, m_token, names[0]).status, 404);
    }

    // The spool's total size is bounded too: an upload that does not fit is refused.
    void spoolIsBounded() {
        GatewayProcess gateway;
        GatewayProcess::Options options;
        options.config = QJsonObject{{u"limits"_s, QJsonObject{{u"maxSpoolBytes"_s, 150 * 1024}}}};
        QVERIFY2(gateway.start(options), qPrintable(gateway.errorString()));
        GatewayTestClient client(gateway);
        const auto [uuid, token] = client.newInstallation();
        QCOMPARE(client.uploadFile(uuid, token, QByteArray(100 * 1024, 'a')).status, 200);
        QCOMPARE(client.uploadFile(uuid, token, QByteArray(100 * 1024, 'b')).status, 503);
        QCOMPARE(QDir(gateway.spoolDir()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        QCOMPARE(client.uploadFile(uuid, token, QByteArray(40 * 1024, 'c')).status, 200);
        QVERIFY(gateway.stop());
    }

    // What one address writes to the spool is bounded: past the budget its uploads are refused
    // while they are written, and other addresses still upload.
    void uploadBytesPerAddress() {
        GatewayProcess gateway;
        GatewayProcess::Options options;
        options.config = QJsonObject{
            {u"limits"_s, QJsonObject{{u"uploadBytesPerAddress"_s,
                                       QJsonObject{{u"amount"_s, 3 << 20}, {u"periodSeconds"_s, 3600}}}}}};
        QVERIFY2(gateway.start(options), qPrintable(gateway.errorString()));
        GatewayTestClient client(gateway);
        const QByteArray twoMiB(2 << 20, 'b');
        const auto fresh = [&](const QString& source) {
            const QJsonObject answer = client.serverStatusFrom(source).json();
            return std::make_pair(answer.value(u"UUID"_s).toString(), answer.value(u"Token"_s).toString());
        };
        const auto [first, firstToken] = fresh(u"127.0.0.2"_s);
        QCOMPARE(client.uploadFileFrom(u"127.0.0.2"_s, first, firstToken, twoMiB).status, 200);
        // A fresh installation on the same address shares its budget.
        const auto [second, secondToken] = fresh(u"127.0.0.2"_s);
        const auto refused = client.uploadFileFrom(u"127.0.0.2"_s, second, secondToken, twoMiB);
        QCOMPARE(refused.status, 429);
        QVERIFY(refused.header("Retry-After").toInt() > 0);
        QCOMPARE(QDir(gateway.spoolDir()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        const auto [other, otherToken] = fresh(u"127.0.0.3"_s);
        QCOMPARE(client.uploadFileFrom(u"127.0.0.3"_s, other, otherToken, twoMiB).status, 200);
        QVERIFY(gateway.stop());
    }

    // An upload nobody converts is deleted after its age, within moments, not at the next
    // hourly round.
    void unconvertedUploadsGo() {
        GatewayProcess gateway;
        GatewayProcess::Options options;
        options.config = QJsonObject{{u"limits"_s, QJsonObject{{u"uploadMaxAgeSeconds"_s, 2}}}};
        QVERIFY2(gateway.start(options), qPrintable(gateway.errorString()));
        GatewayTestClient client(gateway);
        const auto [uuid, token] = client.newInstallation();
        const QString name =
            client.uploadFile(uuid, token, QByteArray(1000, 'a')).json().value(u"message"_s).toString();
        QCOMPARE(QDir(gateway.spoolDir()).entryList(QDir::Files).size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(QDir(gateway.spoolDir()).entryList(QDir::Files | QDir::Hidden).isEmpty(),
                                 10000);
        QCOMPARE(client.convertFile(uuid, token, name).status, 404);
        QVERIFY(gateway.stop());
    }

    // A conversion gives its upload's room back when it ends.
    void conversionGivesRoomBack() {
        GatewayProcess gateway;
        GatewayProcess::Options options;
        options.config = QJsonObject{{u"limits"_s, QJsonObject{{u"maxSpoolBytes"_s, 3 << 20}}}};
        QVERIFY2(gateway.start(options), qPrintable(gateway.errorString()));
        GatewayTestClient client(gateway);
        const auto [uuid, token] = client.newInstallation();
        const QByteArray twoMiB(2 << 20, 'r'); // no picture: the conversion ends at once
        const QString name = client.uploadFile(uuid, token, twoMiB).json().value(u"message"_s).toString();
        QCOMPARE(client.uploadFile(uuid, token, twoMiB).status, 503);
        QCOMPARE(client.convertFile(uuid, token, name).json().value(u"Status"_s).toString(),
                 u"ConvertError"_s);
        QCOMPARE(client.uploadFile(uuid, token, twoMiB).status, 200);
        QVERIFY(gateway.stop());
    }

    // However slowly a signed upload comes, receiving it ends at the time limit, and its
    // partial file goes with it.
    void requestTimeLimit_data() {
        QTest::addColumn<bool>("trickle"); // else: the body stops after the fields
        QTest::newRow("trickled at 4 KB/s") << true;
        QTest::newRow("stalled after the fields") << false;
    }
    void requestTimeLimit() {
        QFETCH(bool, trickle);
        GatewayProcess gateway;
        GatewayProcess::Options options;
        options.config = QJsonObject{{u"limits"_s, QJsonObject{{u"requestTimeLimitSeconds"_s, 3}}}};
        QVERIFY2(gateway.start(options), qPrintable(gateway.errorString()));
        GatewayTestClient client(gateway);
        const auto [uuid, token] = client.newInstallation();
        RawForm form;
        form.field("command", "UploadFile");
        form.field("UUID", uuid.toLatin1());
        form.field("UToken", token.toLatin1());
        form.field("token", gateway.clientToken());
        form.body +=
            "--" + form.boundary +
            "\r\nContent-Disposition: form-data; name=\"UploadFileHandle\"; filename=\"p.png\"\r\n\r\n";
        const auto headers = client.signatureHeaders();
        const QByteArray start = "POST /api/scanvoapp/dart/getway HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                 "Content-Type: multipart/form-data; boundary=" +
                                 form.boundary + "\r\nX-Timestamp: " + headers[0].second +
                                 "\r\nX-Signature: " + headers[1].second +
                                 "\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                 QByteArray::number(form.body.size(), 16) + "\r\n" + form.body + "\r\n";
        QTcpSocket socket;
        const QUrl origin(gateway.origin());
        socket.connectToHost(origin.host(), static_cast<quint16>(origin.port()));
        QVERIFY(socket.waitForConnected(10000));
        socket.write(start);
        // The attacker's own plan lasts 25 s; the gateway must end it well before.
        const QByteArray kilobyte = "400\r\n" + QByteArray(1024, 't') + "\r\n";
        QDeadlineTimer plan(25000);
        while (socket.state() == QAbstractSocket::ConnectedState && !plan.hasExpired()) {
            if (trickle)
                socket.write(kilobyte);
            socket.waitForDisconnected(250);
        }
        QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
        QVERIFY(plan.remainingTime() > 10000);
        QTRY_VERIFY_WITH_TIMEOUT(QDir(gateway.spoolDir()).entryList(QDir::Files | QDir::Hidden).isEmpty(),
                                 5000);
        QCOMPARE(client.uploadFile(uuid, token, QByteArray(1000, 'a')).status, 200);
        QVERIFY(gateway.stop());
    }

    void cleanupTestCase() { QVERIFY(m_gateway.stop()); }

private:
    GatewayProcess m_gateway;
    std::unique_ptr<GatewayTestClient> m_client;
    QString m_uuid;
    QString m_token;
};

SCANVO_TEST_MAIN(TestGatewayUploads)
#include "tst_gateway_uploads.moc"
