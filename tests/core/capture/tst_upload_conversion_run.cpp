#include "core/capture/upload_conversion_run.h"
#include "core/capture/upload_texts.h"
#include "core/session/session_keys.h"
#include "platform/diagnostics.h"

#include "capture_test_support.h"
#include "support/test_main.h"

#include <QDateTime>
#include <QSignalSpy>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;
namespace texts = scanvo::upload_texts;

namespace {

const auto uploaded = ScriptedAnswer::json(200, R"({"message":"stored-17.png"})");
const auto recognised = ScriptedAnswer::json(200, R"({"Status":"سلام دنیا"})");

QString commandOf(const RecordedRequest& request) {
    return partText(request, u"command"_s);
}

// One run over the environment's gateway, with what it announced.
struct Run {
    explicit Run(GatewayEnvironment& env, const QByteArray& bytes = pngBytes(QSize(64, 48)),
                 const QString& name = u"scan.jpg"_s)
        : run(new UploadConversionRun(env.app(), bytes, name, env.config())) {
        QObject::connect(run.get(), &UploadConversionRun::converted,
                         [this](const QString& text) { result = text; });
    }
    const UploadRunState& state() const { return run->state(); }
    bool finished() const { return state().isCompleted; }

    std::unique_ptr<UploadConversionRun> run;
    std::optional<QString> result;
};

} // namespace

class TestUploadConversionRun : public QObject {
    Q_OBJECT
private slots:
    void startsUploadingAtOnce() {
        GatewayEnvironment env;
        env.script(ScriptedAnswer::noAnswer(), recognised);
        Run r(env);
        QCOMPARE(r.state().statusMessage, texts::preparing);
        QVERIFY(!r.state().isUploading);
        r.run->_startUpload();
        QVERIFY(r.state().isUploading);
        QCOMPARE(r.state().statusMessage, u"درحال آپلود: ۰٪"_s);
        QCOMPARE(r.state().progress, 0.0);
        // A second start while one runs does nothing.
        const CancelToken token = r.run->uploadCancelToken();
        r.run->_startUpload();
        QVERIFY(r.run->uploadCancelToken() == token);
        QTRY_COMPARE(env.server.startedCount(), 1);
    }

    void reportsProgressInWholePercent_data() {
        QTest::addColumn<qint64>("sent");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        QTest::newRow("456 of 1000") << qint64(456) << qint64(1000) << 0.456 << u"درحال آپلود: 46٪"_s;
        QTest::newRow("half a percent rounds up")
            << qint64(1) << qint64(200) << 0.005 << u"درحال آپلود: 1٪"_s;
        QTest::newRow("a third rounds down") << qint64(1) << qint64(3) << 1.0 / 3 << u"درحال آپلود: 33٪"_s;
        QTest::newRow("all") << qint64(7) << qint64(7) << 1.0 << u"درحال آپلود: 100٪"_s;
    }
    void reportsProgressInWholePercent() {
        QFETCH(qint64, sent);
        QFETCH(qint64, total);
        QFETCH(double, fraction);
        QFETCH(QString, text);
        GatewayEnvironment env;
        env.script(ScriptedAnswer::noAnswer(), recognised);
        Run r(env);
        r.run->_startUpload();
        r.run->uploadProgressed(sent, total);
        QCOMPARE(r.state().progress, fraction);
        QCOMPARE(r.state().statusMessage, text);
        // A report without a total leaves both as they were.
        r.run->uploadProgressed(5, 0);
        QCOMPARE(r.state().progress, fraction);
        QCOMPARE(r.state().statusMessage, text);
    }

    void reportsRealProgressWhileSending() {
        GatewayEnvironment env;
        env.script(uploaded, recognised);
        Run r(env, QByteArray(3 * 1024 * 1024, 'p'));
        QStringList seen;
        QObject::connect(r.run.get(), &UploadConversionRun::stateChanged, [&] {
            if (r.state().isUploading)
                seen << r.state().statusMessage;
        });
        r.run->_startUpload();
        QTRY_VERIFY_WITH_TIMEOUT(r.result.has_value(), 20000);
        QVERIFY(seen.size() >= 2);
        QCOMPARE(seen.last(), u"درحال آپلود: 100٪"_s);
    }

    void endsEachOutcomeWithItsText_data() {
        QTest::addColumn<ScriptedAnswer>("upload");
        QTest::addColumn<ScriptedAnswer>("convert");
        QTest::addColumn<QString>("message");
        ScriptedAnswer noContent = ScriptedAnswer::json(204, {});
        noContent.reason = "No Content";
        QTest::newRow("upload 204 with its reason phrase")
            << noContent << recognised << u"خطا در آپلود فایل: 204 - No Content"_s;
        QTest::newRow("upload 500") << ScriptedAnswer::json(500, R"({"message":"x"})") << recognised
                                    << texts::uploadConnectionError;
        QTest::newRow("upload 301") << ScriptedAnswer::json(301, "{}") << recognised
                                    << texts::uploadConnectionError;
        QTest::newRow("upload reset")
            << ScriptedAnswer::reset() << recognised << texts::uploadConnectionError;
        QTest::newRow("upload body without message")
            << ScriptedAnswer::json(200, R"({"name":"x"})") << recognised << texts::uploadUnknownError;
        QTest::newRow("upload message not a text")
            << ScriptedAnswer::json(201, R"({"message":5})") << recognised << texts::uploadUnknownError;
        QTest::newRow("upload answers garbage")
            << ScriptedAnswer::text(200, "<html>", "text/html") << recognised << texts::uploadUnknownError;
        QTest::newRow("convert 200 ConvertError")
            << uploaded << ScriptedAnswer::json(200, R"({"Status":"ConvertError"})")
            << u"خطا در تبدیل فایل، کد خطا: 200"_s;
        QTest::newRow("convert 201 ConvertError")
            << uploaded << ScriptedAnswer::json(201, R"({"Status":"ConvertError"})")
            << u"خطا در تبدیل فایل، کد خطا: 201"_s;
        QTest::newRow("convert 202") << uploaded << ScriptedAnswer::json(202, R"({"Status":"text"})")
                                     << u"خطا در تبدیل فایل، کد خطا: 202"_s;
        QTest::newRow("convert 301") << uploaded << ScriptedAnswer::json(301, "{}") << texts::systemError;
        QTest::newRow("convert 302") << uploaded << ScriptedAnswer::json(302, "{}") << texts::systemError;
        QTest::newRow("convert 500") << uploaded << ScriptedAnswer::json(500, R"({"Status":"x"})")
                                     << texts::convertBadResponse;
        QTest::newRow("convert reset") << uploaded << ScriptedAnswer::reset() << texts::convertNoResponse;
        ScriptedAnswer tooSoon = ScriptedAnswer::json(429, R"({"message":"wait"})");
        QTest::newRow("convert 429 without a time")
            << uploaded << tooSoon << u"تا تبدیل بعدی کمی صبر کنید و سپس دوباره امتحان کنید."_s;
        ScriptedAnswer tooSoonFor37 = tooSoon;
        tooSoonFor37.headers.append({QByteArrayLiteral("Retry-After"), QByteArrayLiteral("37")});
        QTest::newRow("convert 429 with Retry-After")
            << uploaded << tooSoonFor37 << u"تا تبدیل بعدی 37 ثانیه صبر کنید."_s;
        QTest::newRow("upload 429 with Retry-After")
            << tooSoonFor37 << recognised << u"تا تبدیل بعدی 37 ثانیه صبر کنید."_s;
        ScriptedAnswer tooSoonAsADate = tooSoon;
        tooSoonAsADate.headers.append(
            {QByteArrayLiteral("Retry-After"), QByteArrayLiteral("Fri, 25 Dec 2026 10:00:00 GMT")});
        QTest::newRow("upload 429 with a date")
            << tooSoonAsADate << recognised << u"تا تبدیل بعدی کمی صبر کنید و سپس دوباره امتحان کنید."_s;
        QTest::newRow("convert answers garbage")
            << uploaded << ScriptedAnswer::text(200, "Status: ok", "text/plain")
            << texts::convertUnknownError;
        QTest::newRow("convert without Status")
            << uploaded << ScriptedAnswer::json(200, R"({"status":"x"})") << texts::convertUnknownError;
        QTest::newRow("convert answers a list")
            << uploaded << ScriptedAnswer::json(200, R"(["Status"])") << texts::convertUnknownError;
    }
    void endsEachOutcomeWithItsText() {
        QFETCH(ScriptedAnswer, upload);
        QFETCH(ScriptedAnswer, convert);
        QFETCH(QString, message);
        GatewayEnvironment env;
        env.script(upload, convert);
        Run r(env);
        r.run->_startUpload();
        QTRY_VERIFY_WITH_TIMEOUT(r.finished(), 10000);
        QCOMPARE(r.state().statusMessage, message);
        QVERIFY(!r.state().isSuccess);
        QVERIFY(!r.state().isUploading);
        QVERIFY(!r.state().isConverting);
        // Nothing of a failed run is kept or shown.
        QVERIFY(!r.result);
        QVERIFY(!env.has(keys::secure::LastConversionTime));
        QCOMPARE(env.records().size(), 0);
    }

    // Without Retry-After the stored last conversion and the gateway's delay tell the wait.
    void tooSoonCountsWhatIsLeftOfTheCooldown() {
        GatewayEnvironment env;
        env.script(uploaded, ScriptedAnswer::json(429, R"({"message":"wait"})"));
        const qint64 now = 1766548800123;
        QVERIFY(env.storage->write(keys::secure::LastConversionTime, QString::number(now - 20900)));
        env.app().session().set(keys::session::ConvertDelay, u"60"_s);
        Run r(env);
        r.run->setClock([now] { return now; });
        r.run->_startUpload();
        QTRY_VERIFY_WITH_TIMEOUT(r.finished(), 10000);
        QCOMPARE(r.state().statusMessage, u"تا تبدیل بعدی 40 ثانیه صبر کنید."_s);
    }

    void sendsTheFieldsInOrder() {
        GatewayEnvironment env;
        env.script(uploaded, recognised);
        env.storage->write(keys::secure::UUID, u"install-42"_s);
        env.app().session().set(keys::session::Token, u"run-token"_s);
        const QByteArray bytes = pngBytes(QSize(40, 30));
        // A name with quotes, a line break and Persian letters, sent as UTF-8.
        Run r(env, bytes, u"عکس \"1\"\r\n.jpg"_s);
        r.run->_startUpload();
        QTRY_VERIFY_WITH_TIMEOUT(r.result.has_value(), 10000);
        QCOMPARE(env.server.requestCount(), 2);

        const RecordedRequest& upload = env.server.requests().at(0);
        QCOMPARE(upload.method, QByteArray("POST"));
        QCOMPARE(upload.path, QByteArray("/api/scanvoapp/dart/getway"));
        // The text fields in their order, then the file.
        QCOMPARE(upload.partNames(),
                 (QStringList{u"command"_s, u"UUID"_s, u"UToken"_s, u"token"_s, u"UploadFileHandle"_s}));
        QCOMPARE(partText(upload, u"command"_s), u"UploadFile"_s);
        QCOMPARE(partText(upload, u"UUID"_s), u"install-42"_s);
        QCOMPARE(partText(upload, u"UToken"_s), u"run-token"_s);
        QCOMPARE(partText(upload, u"token"_s), env.settings.clientToken);
        const RecordedPart& file = upload.parts.last();
        QVERIFY(file.isFile);
        QCOMPARE(file.value, bytes);
        QCOMPARE(file.contentType, QByteArray("application/octet-stream"));
        QCOMPARE(file.rawFileName, u"عکس %221%22%0D%0A.jpg"_s.toUtf8());

        const RecordedRequest& convert = env.server.requests().at(1);
        QCOMPARE(convert.partNames(),
                 (QStringList{u"filename"_s, u"command"_s, u"UUID"_s, u"UToken"_s, u"token"_s}));
        QCOMPARE(partText(convert, u"filename"_s), u"stored-17.png"_s);
        QCOMPARE(partText(convert, u"command"_s), u"ConvertFile"_s);
        QCOMPARE(partText(convert, u"UUID"_s), u"install-42"_s);
        QCOMPARE(partText(convert, u"UToken"_s), u"run-token"_s);
        QCOMPARE(partText(convert, u"token"_s), env.settings.clientToken);
        for (const RecordedRequest& request : env.server.requests()) {
            QCOMPARE(request.headerCount("X-Timestamp"), 1);
            QCOMPARE(request.header("X-Signature").size(), 64);
        }
    }

    void sendsNoneAndAnEmptyTokenWhenAbsent() {
        GatewayEnvironment env;
        env.script(uploaded, recognised);
        Run r(env);
        r.run->_startUpload();
        QTRY_VERIFY_WITH_TIMEOUT(r.result.has_value(), 10000);
        for (const RecordedRequest& request : env.server.requests()) {
            QCOMPARE(partText(request, u"UUID"_s), u"NONE"_s);
            QCOMPARE(partText(request, u"UToken"_s), QString());
        }
    }

    void savesTheRecordAndTheCooldown_data() {
        QTest::addColumn<QString>("saveToHistory");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("absent") << QString() << true;
        QTest::newRow("true") << u"true"_s << true;
        QTest::newRow("FALSE is not false") << u"FALSE"_s << true;
        QTest::newRow("false") << u"false"_s << false;
    }
    void savesTheRecordAndTheCooldown() {
        QFETCH(QString, saveToHistory);
        QFETCH(bool, recorded);
        GatewayEnvironment env;
        env.script(ScriptedAnswer::json(201, R"({"message":"stored-1.png"})"), recognised);
        if (!saveToHistory.isNull())
            env.storage->write(keys::secure::SaveToHistory, saveToHistory);
        Run r(env, pngBytes(QSize(120, 80), qRgb(200, 10, 10)));
        r.run->setClock([] { return qint64(1766548800123); });
        r.run->_startUpload();
        QTRY_VERIFY_WITH_TIMEOUT(r.result.has_value(), 10000);
        QCOMPARE(*r.result, u"سلام دنیا"_s);
        QVERIFY(r.state().isSuccess && r.state().isCompleted);
        QCOMPARE(r.state().statusMessage, texts::converted);
        QCOMPARE(env.stored(keys::secure::LastConversionTime), u"1766548800123"_s);

        const QList<QJsonObject> records = env.records();
        QCOMPARE(records.size(), recorded ? 1 : 0);
        if (recorded) {
            QCOMPARE(records.first().value(u"text"_s).toString(), u"سلام دنیا"_s);
            const QByteArray png =
                QByteArray::fromBase64(records.first().value(u"thumbnail"_s).toString().toLatin1());
            QVERIFY(png.startsWith("\x89PNG"));
            const QImage thumbnail = QImage::fromData(png, "png");
            QCOMPARE(thumbnail.size(), QSize(50, 50));
            QCOMPARE(thumbnail.pixel(25, 25), qRgb(200, 10, 10));
        }
        // A successful conversion is never repeated.
        const int requests = env.server.requestCount();
        r.run->_startUpload();
        QVERIFY(r.state().isSuccess && !r.state().isUploading);
        QCOMPARE(env.server.requestCount(), requests);
    }

    // The store's key is gone, so the stored "false" cannot be read: nothing is kept.
    void keepsNothingWhileTheEncryptedStoreCannotBeRead() {
        GatewayEnvironment env;
        env.script(uploaded, recognised);
        QVERIFY(env.storage->write(keys::secure::SaveToHistory, u"false"_s));
        const QString folder = env.dir.filePath(u"secure"_s);
        QVERIFY(QFile::remove(env.storage->keyFilePath()));
        QStringList lines;
        setDiagnosticSink([&lines](const QString& line) { lines << line; });
        auto locked = std::make_shared<SealedStore>(folder, SealedStore::KeyPlace::KeyFileOnly, nullptr);
        env.platform().setSecureStorage(locked);
        QVERIFY(!locked->isReadable());

        Run r(env, pngBytes(QSize(40, 30)));
        r.run->_startUpload();
        QTRY_VERIFY_WITH_TIMEOUT(r.result.has_value(), 10000);
        setDiagnosticSink({});
        QCOMPARE(*r.result, u"سلام دنیا"_s);
        QVERIFY(r.state().isSuccess);
        QCOMPARE(env.records().size(), 0);
        QCOMPARE(std::count_if(lines.cbegin(), lines.cend(),
                               [](const QString& line) { return line.contains(u"history"_s); }),
                 1);
    }

    void keepsTheTextWhenTheRecordFails_data() {
        QTest::addColumn<bool>("storeBlocked");
        QTest::newRow("the history store cannot be written") << true;
        QTest::newRow("the thumbnail cannot be made") << false;
    }
    void keepsTheTextWhenTheRecordFails() {
        QFETCH(bool, storeBlocked);
        QTemporaryDir dir;
        // A plain file where the documents folder would have to be.
        QFile blocker(dir.filePath(u"not-a-folder"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("x");
        blocker.close();
        GatewayEnvironment env(storeBlocked ? dir.filePath(u"not-a-folder/Documents"_s) : QString());
        env.script(uploaded, recognised);
        Run r(env, storeBlocked ? pngBytes(QSize(20, 20)) : QByteArray("these bytes are no picture"));
        r.run->_startUpload();
        QTRY_VERIFY_WITH_TIMEOUT(r.result.has_value(), 10000);
        QCOMPARE(*r.result, u"سلام دنیا"_s);
        QVERIFY(r.state().isSuccess);
        QVERIFY(env.has(keys::secure::LastConversionTime));
        if (!storeBlocked)
            QCOMPARE(env.records().size(), 0);
    }

    void cancelsAStalledUploadThenRetriesWithFreshTokens() {
        GatewayEnvironment env;
        ScriptedAnswer stalled = uploaded;
        stalled.stallBody = true;
        env.server.enqueue(stalled);
        // Large enough to fill the socket buffers once the server stops reading.
        Run r(env, QByteArray(24 * 1024 * 1024, 'x'));
        r.run->_startUpload();
        QTRY_VERIFY_WITH_TIMEOUT(env.server.startedCount() >= 1, 10000);
        const CancelToken firstUpload = r.run->uploadCancelToken();
        const CancelToken firstConvert = r.run->convertCancelToken();
        r.run->_cancelCurrentOperation();
        // Only the token changes now; the state follows the request's report.
        QVERIFY(r.state().isUploading);
        QTRY_VERIFY_WITH_TIMEOUT(r.finished(), 10000);
        QCOMPARE(r.state().statusMessage, texts::uploadCancelled);
        QCOMPARE(firstUpload.reason(), texts::uploadCancelReason);
        QVERIFY(!firstConvert.isCancelled());

        env.script(uploaded, recognised);
        r.run->_startUpload();
        QVERIFY(r.state().isUploading);
        QVERIFY(!(r.run->uploadCancelToken() == firstUpload));
        QVERIFY(!(r.run->convertCancelToken() == firstConvert));
        QVERIFY(!r.run->uploadCancelToken().isCancelled());
        QTRY_VERIFY_WITH_TIMEOUT(r.result.has_value(), 30000);
        QCOMPARE(commandOf(env.server.lastRequest()), u"ConvertFile"_s);
    }

    void cancelsAnUploadThatIsNeverAnswered() {
        // The whole body arrives, the answer never does: the run waits (there is no time-out)
        // until the user cancels.
        GatewayEnvironment env;
        env.script(ScriptedAnswer::noAnswer(), recognised);
        Run r(env);
        r.run->_startUpload();
        QTRY_COMPARE_WITH_TIMEOUT(env.server.requestCount(), 1, 10000);
        QCoreApplication::processEvents();
        QVERIFY(r.state().isUploading && !r.finished());
        r.run->_cancelCurrentOperation();
        QTRY_VERIFY(r.finished());
        QCOMPARE(r.state().statusMessage, texts::uploadCancelled);
    }

    void cancelsAConversionThatNeverAnswersThenUploadsAgain() {
        GatewayEnvironment env;
        env.script(uploaded, ScriptedAnswer::noAnswer());
        Run r(env);
        r.run->_startUpload();
        QTRY_VERIFY_WITH_TIMEOUT(r.state().isConverting && env.server.startedCount() == 2, 10000);
        QCOMPARE(r.state().statusMessage, texts::pleaseWait);
        const CancelToken convert = r.run->convertCancelToken();
        r.run->_cancelCurrentOperation();
        QTRY_VERIFY(r.finished());
        QCOMPARE(r.state().statusMessage, texts::convertCancelled);
        QCOMPARE(convert.reason(), texts::convertCancelReason);
        QVERIFY(!r.state().isSuccess);

        // A retry uploads again, with fresh tokens; it never repeats only the conversion.
        const int before = env.server.requestCount();
        env.script(uploaded, recognised);
        r.run->_startUpload();
        QVERIFY(!(r.run->convertCancelToken() == convert));
        QVERIFY(!r.run->convertCancelToken().isCancelled());
        QTRY_VERIFY_WITH_TIMEOUT(r.result.has_value(), 10000);
        QStringList commands;
        for (const RecordedRequest& request : env.server.requests().mid(before))
            commands << commandOf(request);
        QCOMPARE(commands, (QStringList{u"UploadFile"_s, u"ConvertFile"_s}));
    }

    void goingAwayCancelsWhatRunsAndLateReportsChangeNothing() {
        GatewayEnvironment env;
        env.script(uploaded, ScriptedAnswer::noAnswer());
        auto r = std::make_unique<Run>(env);
        r->run->_startUpload();
        QTRY_VERIFY_WITH_TIMEOUT(r->state().isConverting && env.server.startedCount() == 2, 10000);
        const CancelToken upload = r->run->uploadCancelToken();
        const CancelToken convert = r->run->convertCancelToken();
        r->run.reset();
        QCOMPARE(upload.reason(), texts::uploadDisposeReason);
        QCOMPARE(convert.reason(), texts::convertDisposeReason);
        // The cancelled request's report is queued for the run, which has gone: it reaches
        // nobody, and nothing is written.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!r->result);
        QVERIFY(!env.has(keys::secure::LastConversionTime));
        QCOMPARE(env.records().size(), 0);
    }

    void keepsSecretsOutOfDiagnosticLines() {
        QStringList lines;
        setDiagnosticSink([&lines](const QString& line) { lines << line; });
        GatewayEnvironment env;
        env.storage->write(keys::secure::UUID, u"install-secret-id"_s);
        env.app().session().set(keys::session::Token, u"user-secret-token"_s);
        env.script(uploaded, ScriptedAnswer::json(500, R"({"Status":"x"})"));
        Run r(env);
        r.run->_startUpload();
        QTRY_VERIFY_WITH_TIMEOUT(r.finished(), 10000);
        setDiagnosticSink({});
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(u"ConvertFile"_s), qPrintable(lines.first()));
        for (const QString& secret : {env.settings.signingKey, env.settings.clientToken,
                                      u"user-secret-token"_s, u"install-secret-id"_s})
            QVERIFY(!lines.first().contains(secret));
        for (const RecordedRequest& request : env.server.requests())
            QVERIFY(!lines.first().contains(QString::fromLatin1(request.header("X-Signature"))));
    }
};

SCANVO_TEST_MAIN(TestUploadConversionRun)
#include "tst_upload_conversion_run.moc"
