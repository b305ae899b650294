// UploadFile: where the bytes go, who may upload, and every refusal (the server keeps serving).
#include "gateway_test_client.h"
#include "support/test_main.h"

#include <QDir>
#include <QRegularExpression>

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

    void cleanupTestCase() { QVERIFY(m_gateway.stop()); }

private:
    GatewayProcess m_gateway;
    std::unique_ptr<GatewayTestClient> m_client;
    QString m_uuid;
    QString m_token;
};

SCANVO_TEST_MAIN(TestGatewayUploads)
#include "tst_gateway_uploads.moc"
