// ConvertFile with real recognition: text of a committed page, who may convert what, the
// cooldown, the bounds on pictures and time, the queue, and a clean stop mid-conversion.
#include "gateway_test_client.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QNetworkReply>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>

#include <csignal>

using namespace Qt::StringLiterals;
using scanvo::test::GatewayProcess;
using scanvo::test::GatewayTestClient;

namespace {

// Arabic letter forms as Persian ones, Persian and Arabic digits as ASCII, and no joiners
// or direction marks: the forms a reader may choose among for the same text.
QString normalised(const QString& text) {
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0x200c || u == 0x200e || u == 0x200f || (u >= 0x202a && u <= 0x202e) ||
            (u >= 0x2066 && u <= 0x2069))
            continue;
        if (u == 0x064a || u == 0x0649)
            out += QChar(0x06cc);
        else if (u == 0x0643)
            out += QChar(0x06a9);
        else if (u >= 0x06f0 && u <= 0x06f9)
            out += QChar(u'0' + (u - 0x06f0));
        else if (u >= 0x0660 && u <= 0x0669)
            out += QChar(u'0' + (u - 0x0660));
        else
            out += c;
    }
    return out;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page nine times over: a recognition that takes far longer than a few requests.
QByteArray largePage() {
    const QImage page = QImage::fromData(readFile(scanvo::test::fixture(u"ocr/clean-naskh.png"_s)));
    if (page.isNull())
        return {};
    QImage tiled(page.width() * 3, page.height() * 3, QImage::Format_RGB32);
    tiled.fill(Qt::white);
    QPainter painter(&tiled);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            painter.drawImage(column * page.width(), row * page.height(), page);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !tiled.save(&buffer, "PNG"))
        return {};
    return png;
}

// The page four times larger, in the given format.
QByteArray enlargedPage(const QByteArray& page, const char* format) {
    const QImage image = QImage::fromData(page).convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) ||
        !image.scaled(image.size() * 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
             .save(&buffer, format, 95))
        return {};
    return bytes;
}

QJsonObject limits(const QJsonObject& values) {
    return QJsonObject{{u"limits"_s, values}};
}

} // namespace

class TestGatewayConversion : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        m_page = readFile(scanvo::test::fixture(u"ocr/sans-mixed.png"_s));
        m_pageText = QString::fromUtf8(readFile(scanvo::test::fixture(u"ocr/sans-mixed.txt"_s)));
        QVERIFY(!m_page.isEmpty() && !m_pageText.isEmpty());
        // The gateway's own startup data with a cooldown known to this test.
        QFile original(QStringLiteral(SCANVO_SOURCE_DIR "/gateway/data/startup.json"));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QJsonObject data = QJsonDocument::fromJson(original.readAll()).object();
        data[u"FreeConvertDelay"_s] = u"600"_s;
        QFile copy(m_dir.filePath(u"startup.json"_s));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(QJsonDocument(data).toJson());
        copy.close();
        GatewayProcess::Options options;
        options.config = QJsonObject{{u"startupDataFile"_s, copy.fileName()}};
        options.workers = 2;
        QVERIFY2(m_gateway.start(options), qPrintable(m_gateway.errorString()));
        m_client = std::make_unique<GatewayTestClient>(m_gateway);
    }

    // The page's Persian and English words come back; the upload is gone afterwards.
    void recognisesCommittedPage() {
        const auto [uuid, token] = m_client->newInstallation();
        const QString name = m_client->uploadFile(uuid, token, m_page).json().value(u"message"_s).toString();
        QVERIFY(QFile::exists(m_gateway.spoolDir() + u"/"_s + name));
        const auto reply = m_client->convertFile(uuid, token, name);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.contentType, "application/json; charset=utf-8"_ba);
        const QString text = reply.json().value(u"Status"_s).toString();
        QVERIFY(text != u"ConvertError"_s);

        const QStringList got = normalised(text).split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
        const QSet<QString> found(got.begin(), got.end());
        const QStringList expected =
            normalised(m_pageText).split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
        QStringList missing;
        for (const QString& word : expected)
            if (!found.contains(word))
                missing << word;
        QVERIFY2(missing.size() * 5 <= expected.size(), qPrintable(u"missing: "_s + missing.join(u' ')));
        for (const QString& word :
             {u"gateway"_s, u"Persian"_s, u"English"_s, u"history"_s, u"برنامه"_s, u"تصویر"_s})
            QVERIFY2(found.contains(word), qPrintable(word));

        QVERIFY(!QFile::exists(m_gateway.spoolDir() + u"/"_s + name));
        QCOMPARE(m_client->convertFile(uuid, token, name).status, 404);
        // The recognised text is never written to the log.
        QVERIFY(!m_gateway.log().contains(got.first().toUtf8()));
    }

    void namesThatAreNotYours_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("never issued") << u"unknown"_s;
        QTest::newRow("issued to another installation") << u"foreign"_s;
        QTest::newRow("path around the name") << u"dotdot"_s;
        QTest::newRow("empty") << u"empty"_s;
    }
    void namesThatAreNotYours() {
        QFETCH(QString, kind);
        const auto [owner, ownerToken] = m_client->newInstallation();
        const auto [uuid, token] = m_client->newInstallation();
        const QString stored =
            m_client->uploadFile(owner, ownerToken, "not converted"_ba).json().value(u"message"_s).toString();
        QString name = u"0123456789abcdef0123456789abcdef"_s;
        if (kind == u"foreign"_s)
            name = stored;
        else if (kind == u"dotdot"_s)
            name = u"../spool/"_s + stored;
        else if (kind == u"empty"_s)
            name.clear();
        const QString asker = kind == u"dotdot"_s ? owner : uuid;
        const QString askerToken = kind == u"dotdot"_s ? ownerToken : token;
        const auto reply = m_client->convertFile(asker, askerToken, name);
        QCOMPARE(reply.status, 404);
        QCOMPARE(reply.contentType, "application/json; charset=utf-8"_ba);
        QVERIFY(QFile::exists(m_gateway.spoolDir() + u"/"_s + stored));
        QCOMPARE(m_client->convertFile(owner, u"wrong-token"_s, stored).status, 401);
        QVERIFY(QFile::exists(m_gateway.spoolDir() + u"/"_s + stored));
    }

    // Only a delivered text starts the cooldown; inside it the answer is 429.
    void cooldown() {
        const auto [uuid, token] = m_client->newInstallation();
        const QString garbage =
            m_client->uploadFile(uuid, token, "no picture here"_ba).json().value(u"message"_s).toString();
        const auto failed = m_client->convertFile(uuid, token, garbage);
        QCOMPARE(failed.status, 200);
        QCOMPARE(failed.json().value(u"Status"_s).toString(), u"ConvertError"_s);

        const QString first = m_client->uploadFile(uuid, token, m_page).json().value(u"message"_s).toString();
        const auto converted = m_client->convertFile(uuid, token, first);
        QCOMPARE(converted.status, 200);
        QVERIFY(converted.json().value(u"Status"_s).toString() != u"ConvertError"_s);

        const QString second =
            m_client->uploadFile(uuid, token, m_page).json().value(u"message"_s).toString();
        const auto tooSoon = m_client->convertFile(uuid, token, second);
        QCOMPARE(tooSoon.status, 429);
        QCOMPARE(tooSoon.contentType, "application/json; charset=utf-8"_ba);
        QVERIFY(tooSoon.json().contains(u"error"_s));
        QVERIFY(tooSoon.header("Retry-After").toInt() > 0);
        // The upload is kept for a conversion after the wait.
        QVERIFY(QFile::exists(m_gateway.spoolDir() + u"/"_s + second));
        QCOMPARE(m_client->serverStatus(uuid).status, 200);
    }

    // Pictures too large, too slow or unreadable are ConvertError; the gateway goes on.
    void boundedRecognition_data() {
        QTest::addColumn<QJsonObject>("config");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("reason"); // in the request log
        QTest::newRow("more pixels than allowed")
            << limits({{u"maxPixels"_s, 10000}}) << QByteArray() << "too many pixels"_ba;
        QTest::newRow("recognition over its time")
            << limits({{u"recognitionMs"_s, 1}}) << QByteArray() << "recognition took too long"_ba;
        QTest::newRow("file of more than half a worker's memory")
            << limits({{u"decodeMemoryBytes"_s, 48 << 20}}) << QByteArray(25 << 20, 'x')
            << "too large for the memory budget"_ba;
        QTest::newRow("not a picture") << QJsonObject() << "GIF89a but not really"_ba
                                       << "not a picture"_ba;
        QTest::newRow("truncated picture") << QJsonObject() << QByteArray("trunc") << "ConvertError"_ba;
    }
    void boundedRecognition() {
        QFETCH(QJsonObject, config);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, reason);
        if (bytes == "trunc")
            bytes = m_page.left(m_page.size() / 3);
        if (bytes.isEmpty())
            bytes = m_page;
        GatewayProcess gateway;
        GatewayProcess::Options options;
        options.config = config;
        QVERIFY2(gateway.start(options), qPrintable(gateway.errorString()));
        GatewayTestClient client(gateway);
        const auto [uuid, token] = client.newInstallation();
        const QString name = client.uploadFile(uuid, token, bytes).json().value(u"message"_s).toString();
        const auto reply = client.convertFile(uuid, token, name);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.json().value(u"Status"_s).toString(), u"ConvertError"_s);
        QVERIFY(!QFile::exists(gateway.spoolDir() + u"/"_s + name));
        QCOMPARE(client.serverStatus(uuid).status, 200);
        QVERIFY(gateway.stop());
        QVERIFY2(gateway.log().contains("ConvertFile 200") && gateway.log().contains(reason),
                 gateway.log().right(300).constData());
    }

    // A worker decodes into its share of the memory budget (here about 3 Mpx): a picture far
    // larger than its text needs is scaled down while decoded and read, one that cannot be
    // scaled while decoded is refused rather than decoded whole.
    void largePictures_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("read");
        QTest::newRow("PNG") << "PNG"_ba << true;
        QTest::newRow("JPEG") << "JPEG"_ba << true;
        QTest::newRow("TIFF") << "TIFF"_ba << false;
    }
    void largePictures() {
        QFETCH(QByteArray, format);
        QFETCH(bool, read);
        const QByteArray bytes = enlargedPage(m_page, format.constData());
        QVERIFY(!bytes.isEmpty());
        GatewayProcess gateway;
        GatewayProcess::Options options;
        options.config = limits({{u"decodeMemoryBytes"_s, 48 << 20}});
        QVERIFY2(gateway.start(options), qPrintable(gateway.errorString()));
        GatewayTestClient client(gateway);
        const auto [uuid, token] = client.newInstallation();
        const QString name = client.uploadFile(uuid, token, bytes).json().value(u"message"_s).toString();
        const QString text = client.convertFile(uuid, token, name).json().value(u"Status"_s).toString();
        QVERIFY(gateway.stop());
        if (!read) {
            QCOMPARE(text, u"ConvertError"_s);
            QVERIFY2(gateway.log().contains("memory budget"), gateway.log().right(300).constData());
            return;
        }
        QVERIFY(text != u"ConvertError"_s);
        const QStringList got = normalised(text).split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
        const QSet<QString> found(got.begin(), got.end());
        const QStringList expected =
            normalised(m_pageText).split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
        QStringList missing;
        for (const QString& word : expected)
            if (!found.contains(word))
                missing << word;
        QVERIFY2(missing.size() * 5 <= expected.size(), qPrintable(u"missing: "_s + missing.join(u' ')));
    }

    // One worker and no queue: a second conversion while the first runs is refused at once,
    // and other requests are answered meanwhile.
    void fullQueue() {
        GatewayProcess gateway;
        GatewayProcess::Options options;
        options.config = limits({{u"queueCapacity"_s, 0}});
        QVERIFY2(gateway.start(options), qPrintable(gateway.errorString()));
        GatewayTestClient client(gateway);
        const QByteArray large = largePage();
        QVERIFY(!large.isEmpty());
        const auto [a, aToken] = client.newInstallation();
        const auto [b, bToken] = client.newInstallation();
        const QString aName = client.uploadFile(a, aToken, large).json().value(u"message"_s).toString();
        const QString bName = client.uploadFile(b, bToken, large).json().value(u"message"_s).toString();
        QNetworkReply* running = client.startConvertFile(a, aToken, aName);
        QSignalSpy sent(running, &QNetworkReply::requestSent);
        QVERIFY(sent.wait(30000) || sent.size() == 1);
        // While the worker is busy: the status answer comes, the second conversion is refused.
        QCOMPARE(client.serverStatus(a).status, 200);
        const auto refused = client.convertFile(b, bToken, bName);
        QCOMPARE(refused.status, 503);
        QVERIFY(!running->isFinished());
        const auto first = client.wait(running);
        QCOMPARE(first.status, 200);
        QVERIFY(first.json().value(u"Status"_s).toString() != u"ConvertError"_s);
        // The refused upload was kept and converts now.
        QCOMPARE(client.convertFile(b, bToken, bName).status, 200);
        QVERIFY(gateway.stop());
    }

    // A job that waits longer than allowed for the busy worker ends as ConvertError.
    void queueWaitIsBounded() {
        GatewayProcess gateway;
        GatewayProcess::Options options;
        options.config = limits({{u"queueWaitMs"_s, 100}});
        QVERIFY2(gateway.start(options), qPrintable(gateway.errorString()));
        GatewayTestClient client(gateway);
        const QByteArray large = largePage();
        QVERIFY(!large.isEmpty());
        const auto [a, aToken] = client.newInstallation();
        const auto [b, bToken] = client.newInstallation();
        const QString aName = client.uploadFile(a, aToken, large).json().value(u"message"_s).toString();
        const QString bName = client.uploadFile(b, bToken, m_page).json().value(u"message"_s).toString();
        QNetworkReply* running = client.startConvertFile(a, aToken, aName);
        QSignalSpy sent(running, &QNetworkReply::requestSent);
        QVERIFY(sent.wait(30000) || sent.size() == 1);
        QCOMPARE(client.serverStatus(a).status, 200);
        const auto waited = client.convertFile(b, bToken, bName);
        QCOMPARE(waited.status, 200);
        QCOMPARE(waited.json().value(u"Status"_s).toString(), u"ConvertError"_s);
        QVERIFY(!QFile::exists(gateway.spoolDir() + u"/"_s + bName));
        const auto first = client.wait(running);
        QVERIFY(first.json().value(u"Status"_s).toString() != u"ConvertError"_s);
        QVERIFY(gateway.stop());
        QVERIFY(gateway.log().contains("waited too long for a worker"));
    }

    // SIGTERM or SIGINT while a conversion runs: its answer still arrives, then the gateway exits 0.
    void stopsAfterRequestsUnderWay_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void stopsAfterRequestsUnderWay() {
        QFETCH(int, signal);
        GatewayProcess gateway;
        QVERIFY2(gateway.start(), qPrintable(gateway.errorString()));
        GatewayTestClient client(gateway);
        const auto [uuid, token] = client.newInstallation();
        const QString name = client.uploadFile(uuid, token, m_page).json().value(u"message"_s).toString();
        QNetworkReply* running = client.startConvertFile(uuid, token, name);
        QSignalSpy sent(running, &QNetworkReply::requestSent);
        QVERIFY(sent.wait(30000) || sent.size() == 1);
        // The conversion has been taken in by now. Another installation's ServerStatus: this one's
        // would replace the token, and the conversion, if read after it, would be refused.
        QCOMPARE(client.serverStatus().status, 200);
        ::kill(static_cast<pid_t>(gateway.process().processId()), signal);
        const auto reply = client.wait(running);
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.json().value(u"Status"_s).toString() != u"ConvertError"_s);
        QVERIFY(gateway.process().waitForFinished(60000));
        QCOMPARE(gateway.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(gateway.process().exitCode(), 0);
        QVERIFY(gateway.log().contains("stopped"));
    }

    void cleanupTestCase() { QVERIFY(m_gateway.stop()); }

private:
    QTemporaryDir m_dir;
    GatewayProcess m_gateway;
    std::unique_ptr<GatewayTestClient> m_client;
    QByteArray m_page;
    QString m_pageText;
};

SCANVO_TEST_MAIN(TestGatewayConversion)
#include "tst_gateway_conversion.moc"
