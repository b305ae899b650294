#include "core/gateway/body_decoding.h"
#include "core/gateway/gateway_client.h"
#include "core/gateway/gateway_clock.h"
#include "platform/diagnostics.h"
#include "support/scriptable_server.h"
#include "support/test_main.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace scanvo;
using scanvo::test::RecordedRequest;
using scanvo::test::ScriptableServer;
using scanvo::test::ScriptedAnswer;

Q_DECLARE_METATYPE(scanvo::test::ScriptedAnswer)

namespace {

QStringList* g_messages = nullptr;
void collectMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (g_messages)
        g_messages->append(message);
}

const QString testKey = u"k3Y!-0123456789abcdefghijklmnopq"_s; // 32 printable characters
const QString testToken = u"abcdefghijklmn"_s;                 // 14 letters
constexpr qint64 fixedTime = 1767225600123;

// The HMAC computed by another implementation: the openssl command-line tool.
QByteArray opensslHmac(const QString& key, const QByteArray& message) {
    QProcess openssl;
    openssl.start(u"openssl"_s, {u"dgst"_s, u"-sha256"_s, u"-hmac"_s, key});
    if (!openssl.waitForStarted())
        return "openssl did not start";
    openssl.write(message);
    openssl.closeWriteChannel();
    openssl.waitForFinished();
    const QByteArray out = openssl.readAllStandardOutput().trimmed();
    return out.mid(out.lastIndexOf("= ") + 2);
}

// Holds the outcome of one request once it has arrived.
struct Pending {
    std::optional<GatewayResult> result;
    int calls = 0;
    GatewayCompletion callback() {
        return [this](GatewayResult r) {
            ++calls;
            result = std::move(r);
        };
    }
    const GatewayResponse& response() const { return result->value(); }
    QString failure() const { return result && !result->ok() ? result->error().message : QString(); }
    const GatewayError& error() const { return result->error(); }
};

// An HTTP date as servers write it.
QByteArray httpDate(qint64 ms) {
    return QLocale::c()
        .toString(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC), u"ddd, dd MMM yyyy hh:mm:ss 'GMT'"_s)
        .toLatin1();
}

ScriptedAnswer refusalDated(const QByteArray& date) {
    ScriptedAnswer answer = ScriptedAnswer::json(401, R"({"message":"refused"})");
    if (!date.isNull())
        answer.headers.append({"Date", date});
    return answer;
}

// A gateway whose clock reads `gatewayTime`: it refuses a signature more than 5 minutes off
// its time and says when it refused.
std::function<ScriptedAnswer(const RecordedRequest&)> gatewayAt(qint64 gatewayTime) {
    return [gatewayTime](const RecordedRequest& request) {
        const qint64 signedAt = request.header("X-Timestamp").toLongLong();
        if (qAbs(signedAt - gatewayTime) > 5 * 60 * 1000)
            return refusalDated(httpDate(gatewayTime));
        ScriptedAnswer answer = ScriptedAnswer::json(200, R"({"Status":"ok"})");
        answer.headers.append({"Date", httpDate(gatewayTime)});
        return answer;
    };
}

ScriptedAnswer withReason(ScriptedAnswer answer, const QByteArray& reason) {
    answer.reason = reason;
    return answer;
}

} // namespace

class TestGatewayClient : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptableServer> m_server;

    GatewayConfig config() const { return {m_server->origin().toString(), testKey, testToken}; }
    std::unique_ptr<GatewayClient>
    client(std::chrono::milliseconds deadline = GatewayClient::defaultDeadline) {
        return std::make_unique<GatewayClient>(
            config(), [] { return fixedTime; }, deadline);
    }

private slots:
    void init() {
        GatewayClock::setOffsetMs(0);
        m_server = std::make_unique<ScriptableServer>();
        QVERIFY(m_server->listen());
    }
    void cleanup() {
        m_server.reset();
        GatewayClock::setOffsetMs(0);
    }

    void aRefusalFromAGatewayOfAnotherTimeIsSignedOnceMore_data() {
        QTest::addColumn<bool>("multipart");
        QTest::addColumn<qint64>("gatewayAhead");
        QTest::newRow("form, gateway 10 minutes ahead") << false << qint64(10 * 60 * 1000);
        QTest::newRow("form, gateway 2 days behind") << false << qint64(-2 * 24 * 3600 * 1000);
        QTest::newRow("multipart, gateway 6 minutes ahead") << true << qint64(6 * 60 * 1000);
        QTest::newRow("multipart, gateway an hour behind") << true << qint64(-3600 * 1000);
    }
    void aRefusalFromAGatewayOfAnotherTimeIsSignedOnceMore() {
        QFETCH(bool, multipart);
        QFETCH(qint64, gatewayAhead);
        const qint64 gatewayTime = fixedTime + gatewayAhead;
        m_server->setResponder(gatewayAt(gatewayTime));
        QStringList lines;
        setDiagnosticSink([&lines](const QString& line) { lines.append(line); });

        auto gateway = client();
        Pending pending;
        const QByteArray file(70000, 'p');
        if (multipart)
            gateway->postMultipart(
                {{u"UploadFileHandle"_s, FilePart{file, u"a.png"_s}}, {u"command"_s, u"UploadFile"_s}},
                CancelToken(), this, pending.callback());
        else
            gateway->postForm({{u"command"_s, u"ServerStatus"_s}}, this, pending.callback());
        QTRY_VERIFY(pending.result);
        setDiagnosticSink({});
        QVERIFY2(pending.result->ok(), qPrintable(pending.failure()));
        QCOMPARE(pending.response().statusCode, 200);
        QCOMPARE(pending.calls, 1);

        QCOMPARE(m_server->requestCount(), 2);
        const RecordedRequest& again = m_server->requests()[1];
        const qint64 resigned = again.header("X-Timestamp").toLongLong();
        QVERIFY2(qAbs(resigned - gatewayTime) <= 1000, again.header("X-Timestamp").constData());
        QCOMPARE(again.header("X-Signature"), GatewayClient::signature(testKey, testToken, resigned));
        if (multipart) {
            QCOMPARE(again.partNames(), (QStringList{u"command"_s, u"UploadFileHandle"_s}));
            QCOMPARE(again.parts[1].value, file);
        } else {
            QCOMPARE(again.formFields, (FormFields{{u"command"_s, u"ServerStatus"_s}}));
        }
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(u"clock"_s), qPrintable(lines[0]));

        // Later requests, from any client of the run, are signed with the gateway's time at once.
        auto later = client();
        Pending next;
        later->postForm({{u"command"_s, u"ServerStatus"_s}}, this, next.callback());
        QTRY_VERIFY(next.result);
        QVERIFY(next.result->ok());
        QCOMPARE(next.response().statusCode, 200);
        QCOMPARE(m_server->requestCount(), 3);
    }

    void aRefusalThatIsNotAboutTimeArrivesAsItCame_data() {
        QTest::addColumn<bool>("multipart");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("date");
        QTest::newRow("form, same time") << false << 401 << httpDate(fixedTime);
        QTest::newRow("form, 3 s apart") << false << 401 << httpDate(fixedTime - 3000);
        QTest::newRow("form, no date") << false << 401 << QByteArray();
        QTest::newRow("form, unreadable date") << false << 401 << QByteArray("yesterday at noon");
        QTest::newRow("form, another refusal") << false << 403 << httpDate(fixedTime + 3600 * 1000);
        QTest::newRow("multipart, same time") << true << 401 << httpDate(fixedTime);
        QTest::newRow("multipart, no date") << true << 401 << QByteArray();
    }
    void aRefusalThatIsNotAboutTimeArrivesAsItCame() {
        QFETCH(bool, multipart);
        QFETCH(int, status);
        QFETCH(QByteArray, date);
        ScriptedAnswer refusal = refusalDated(date);
        refusal.status = status;
        m_server->setDefaultAnswer(refusal);

        auto gateway = client();
        Pending pending;
        if (multipart)
            gateway->postMultipart({{u"command"_s, u"ConvertFile"_s}}, CancelToken(), this,
                                   pending.callback());
        else
            gateway->postForm({{u"command"_s, u"ServerStatus"_s}}, this, pending.callback());
        QTRY_VERIFY(pending.result);
        QTest::qWait(50);
        QCOMPARE(m_server->requestCount(), 1);
        if (multipart) {
            QVERIFY(!pending.result->ok());
            QCOMPARE(pending.error().kind, GatewayError::Kind::BadResponse);
            QCOMPARE(pending.error().response->statusCode, status);
        } else {
            QVERIFY(pending.result->ok());
            QCOMPARE(pending.response().statusCode, status);
        }
        QCOMPARE(GatewayClock::offsetMs(), 0);
    }

    void aRefusalThatStaysAfterTheSecondSendIsTheAnswer() {
        // Whatever time is signed, this gateway refuses it and dates its answer far away.
        m_server->setDefaultAnswer(refusalDated(httpDate(fixedTime + 24 * 3600 * 1000)));
        auto gateway = client();
        Pending pending;
        gateway->postForm({{u"command"_s, u"ServerStatus"_s}}, this, pending.callback());
        QTRY_VERIFY(pending.result);
        QTest::qWait(50);
        QCOMPARE(m_server->requestCount(), 2);
        QVERIFY(pending.result->ok());
        QCOMPARE(pending.response().statusCode, 401);
        QCOMPARE(pending.calls, 1);
    }

    void theSecondSendEndsAtTheFirstSendsDeadline() {
        ScriptedAnswer late = ScriptedAnswer::json(200, "{}");
        late.delayMs = 400;
        m_server->enqueue(refusalDated(httpDate(fixedTime + 3600 * 1000)));
        m_server->enqueue(late);
        auto gateway = client(std::chrono::milliseconds(300));
        Pending pending;
        gateway->postForm({{u"command"_s, u"ServerStatus"_s}}, this, pending.callback());
        QTRY_VERIFY(pending.result);
        QCOMPARE(m_server->startedCount(), 2);
        QVERIFY(!pending.result->ok());
        QCOMPARE(pending.error().kind, GatewayError::Kind::TimedOut);
    }

    void signatureMatchesAnIndependentHmac_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("token");
        QTest::addColumn<qint64>("timestamp");
        QTest::newRow("typical") << testKey << testToken << fixedTime;
        QTest::newRow("early time") << u"0123456789ABCDEF0123456789ABCDEF"_s << u"ZYXWVUTSRQPONM"_s
                                    << qint64(5);
        QTest::newRow("symbols") << uR"(~!@#$%^&*()_+{}|:<>?`-=[]\;',./)"_s << u"tokentokentoke"_s
                                 << qint64(1700000000000);
    }
    void signatureMatchesAnIndependentHmac() {
        QFETCH(QString, key);
        QFETCH(QString, token);
        QFETCH(qint64, timestamp);
        const QByteArray message =
            (u"token="_s + token + u"&timestamp="_s + QString::number(timestamp)).toUtf8();
        const QByteArray expected = opensslHmac(key, message);
        QCOMPARE(expected.size(), 64);
        QCOMPARE(GatewayClient::signature(key, token, timestamp), expected);
    }

    void plainPostSendsSignedHeadersAndFieldsInOrder() {
        auto gateway = client();
        Pending pending;
        const FormFields fields{{u"token"_s, testToken},
                                {u"Platform"_s, u"windows"_s},
                                {u"UUID"_s, u"NONE"_s},
                                {u"AppVersion"_s, u"21"_s},
                                {u"odd value"_s, u"a&b=c+d %e سلام"_s},
                                {u"command"_s, u"ServerStatus"_s}};
        gateway->postForm(fields, this, pending.callback());
        QTRY_VERIFY(pending.result);
        QVERIFY(pending.result->ok());

        QCOMPARE(m_server->requestCount(), 1);
        const RecordedRequest& request = m_server->lastRequest();
        QCOMPARE(request.method, "POST");
        QCOMPARE(request.path, "/api/scanvoapp/dart/getway");
        QCOMPARE(request.version, "HTTP/1.1");
        QCOMPARE(request.header("X-Timestamp"), QByteArray::number(fixedTime));
        QCOMPARE(request.header("X-Signature"),
                 opensslHmac(testKey,
                             "token=" + testToken.toUtf8() + "&timestamp=" + QByteArray::number(fixedTime)));
        QCOMPARE(request.headerCount("X-Timestamp"), 1);
        QCOMPARE(request.headerCount("X-Signature"), 1);
        QVERIFY(request.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
        QCOMPARE(request.formFields, fields);
    }

    void requestsInOneMillisecondCarryTheSameSignature() {
        qint64 now = fixedTime;
        GatewayClient gateway(
            config(), [&now] { return now; }, GatewayClient::defaultDeadline);
        Pending first, second, later, multipart;
        gateway.postForm({{u"command"_s, u"ServerStatus"_s}}, this, first.callback());
        gateway.postForm({{u"command"_s, u"UploadFile"_s}, {u"extra"_s, u"x"_s}}, this, second.callback());
        gateway.postMultipart({{u"command"_s, u"ConvertFile"_s}}, CancelToken(), this, multipart.callback());
        QTRY_VERIFY(first.result && second.result && multipart.result);
        now += 1;
        gateway.postForm({{u"command"_s, u"ServerStatus"_s}}, this, later.callback());
        QTRY_VERIFY(later.result);

        QCOMPARE(m_server->requestCount(), 4);
        const auto& r = m_server->requests();
        for (int i = 1; i < 3; ++i) {
            QCOMPARE(r[i].header("X-Timestamp"), r[0].header("X-Timestamp"));
            QCOMPARE(r[i].header("X-Signature"), r[0].header("X-Signature"));
        }
        QCOMPARE(r[3].header("X-Timestamp"), QByteArray::number(fixedTime + 1));
        QVERIFY(r[3].header("X-Signature") != r[0].header("X-Signature"));
    }

    void plainPostDeliversEveryStatusAsAnAnswer_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("200") << 200 << QByteArray("OK");
        QTest::newRow("204") << 204 << QByteArray("No Content");
        QTest::newRow("301") << 301 << QByteArray("Moved Permanently");
        QTest::newRow("302") << 302 << QByteArray("Found");
        QTest::newRow("404") << 404 << QByteArray("Not Found");
        QTest::newRow("500") << 500 << QByteArray("Server Broke");
        QTest::newRow("503") << 503 << QByteArray("Service Unavailable");
    }
    void plainPostDeliversEveryStatusAsAnAnswer() {
        QFETCH(int, status);
        QFETCH(QByteArray, reason);
        ScriptedAnswer answer = withReason(ScriptedAnswer::json(status, R"({"Status":"Active"})"), reason);
        answer.headers.append({"Location", m_server->origin().toString().toUtf8() + "/elsewhere"});
        m_server->enqueue(answer);
        auto gateway = client();
        Pending pending;
        gateway->postForm({{u"command"_s, u"ServerStatus"_s}}, this, pending.callback());
        QTRY_VERIFY(pending.result);
        QVERIFY2(pending.result->ok(), qPrintable(pending.failure()));
        QCOMPARE(pending.response().statusCode, status);
        QCOMPARE(pending.response().reasonPhrase, QString::fromLatin1(reason));
        if (status != 204)
            QCOMPARE(pending.response().object()->value(u"Status"_s).toString(), u"Active"_s);
        QCOMPARE(m_server->requestCount(), 1); // the Location was not followed
    }

    void answersAreDecodedByTheirCharset_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        const QByteArray persianUtf8 = u"\"سلام\""_s.toUtf8();
        QTest::newRow("json without charset is UTF-8")
            << QByteArray("application/json") << persianUtf8 << u"\"سلام\""_s;
        QTest::newRow("text without charset is Latin-1")
            << QByteArray("text/plain") << persianUtf8 << QString::fromLatin1(persianUtf8);
        QTest::newRow("no type is Latin-1") << QByteArray() << QByteArray("\"caf\xe9\"") << u"\"café\""_s;
        QTest::newRow("declared utf-8 on text")
            << QByteArray("text/html; charset=UTF-8") << persianUtf8 << u"\"سلام\""_s;
        QTest::newRow("declared latin-1 on json") << QByteArray("application/json; charset=iso-8859-1")
                                                  << QByteArray("\"caf\xe9\"") << u"\"café\""_s;
        QTest::newRow("quoted charset")
            << QByteArray("text/plain; charset=\"utf-8\"") << persianUtf8 << u"\"سلام\""_s;
        QTest::newRow("structured json type without charset is not JSON's default")
            << QByteArray("application/problem+json") << QByteArray("\"caf\xe9\"") << u"\"café\""_s;
    }
    void answersAreDecodedByTheirCharset() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        ScriptedAnswer answer;
        answer.body = "[" + body + "]";
        if (!contentType.isEmpty())
            answer.headers.append({"Content-Type", contentType});
        m_server->enqueue(answer);
        m_server->enqueue(answer);
        auto gateway = client();
        Pending plain, multipart;
        gateway->postForm({{u"command"_s, u"ServerStatus"_s}}, this, plain.callback());
        gateway->postMultipart({{u"command"_s, u"ConvertFile"_s}}, CancelToken(), this, multipart.callback());
        QTRY_VERIFY(plain.result && multipart.result);
        const QString expected = u"["_s + text + u"]"_s;
        QCOMPARE(plain.response().text, expected);
        QCOMPARE(multipart.response().text, expected);
        // The plain POST parses whatever came; the multipart POST only what is declared JSON.
        QCOMPARE(plain.response().json->toArray().at(0).toString(), text.mid(1, text.size() - 2));
        QCOMPARE(multipart.response().json.has_value(), isJsonContentType(contentType));
    }

    void plainPostFailsWhenNoAnswerIsCompleteByTheDeadline_data() {
        QTest::addColumn<ScriptedAnswer>("answer");
        ScriptedAnswer slow =
            ScriptedAnswer::json(200, R"({"Status":"Active","padding":"xxxxxxxxxxxxxxxxxx"})");
        slow.mode = ScriptedAnswer::Mode::SlowBody;
        slow.slowIntervalMs = 20; // bytes keep coming: a deadline, not an idle time-out
        QTest::newRow("no answer") << ScriptedAnswer::noAnswer();
        QTest::newRow("slow body") << slow;
        ScriptedAnswer late = ScriptedAnswer::json(200, "{}");
        late.delayMs = 2000;
        QTest::newRow("late answer") << late;
    }
    void plainPostFailsWhenNoAnswerIsCompleteByTheDeadline() {
        QFETCH(ScriptedAnswer, answer);
        m_server->enqueue(answer);
        auto gateway = client(std::chrono::milliseconds(400));
        Pending pending;
        gateway->postForm({{u"command"_s, u"ServerStatus"_s}}, this, pending.callback());
        QTRY_VERIFY_WITH_TIMEOUT(pending.result, 5000);
        QVERIFY(!pending.result->ok());
        QCOMPARE(pending.error().kind, GatewayError::Kind::TimedOut);
    }

    void plainPostSucceedsWhenTheAnswerBeatsTheDeadline() {
        ScriptedAnswer answer = ScriptedAnswer::json(200, R"({"a":1})");
        answer.delayMs = 100;
        m_server->enqueue(answer);
        auto gateway = client(std::chrono::milliseconds(5000));
        Pending pending;
        gateway->postForm({{u"command"_s, u"ServerStatus"_s}}, this, pending.callback());
        QTRY_VERIFY(pending.result);
        QVERIFY(pending.result->ok());
    }

    // The real ten seconds, once, against a body that arrives one byte a second.
    void theDefaultDeadlineIsTenSecondsFromSending() {
        ScriptedAnswer slow = ScriptedAnswer::json(200, R"({"Status":"Active"})");
        slow.mode = ScriptedAnswer::Mode::SlowBody;
        slow.slowIntervalMs = 1000;
        m_server->enqueue(slow);
        GatewayClient gateway(config());
        Pending pending;
        QElapsedTimer clock;
        clock.start();
        gateway.postForm({{u"command"_s, u"ServerStatus"_s}}, this, pending.callback());
        QTRY_VERIFY_WITH_TIMEOUT(pending.result, 20000);
        QCOMPARE(pending.error().kind, GatewayError::Kind::TimedOut);
        QVERIFY2(clock.elapsed() >= 10000, qPrintable(QString::number(clock.elapsed())));
    }

    void multipartSendsTextFieldsFirstThenFiles() {
        auto gateway = client();
        Pending pending;
        QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
        bytes += QByteArray("\r\n--boundary-like--\r\n\0tail", 26);
        FilePart file{bytes, u"نمونه.jpg"_s};
        gateway->postMultipart({{u"UploadFileHandle"_s, file},
                                {u"command"_s, u"UploadFile"_s},
                                {u"UUID"_s, u"NONE"_s},
                                {u"UToken"_s, QString()},
                                {u"token"_s, testToken}},
                               CancelToken(), this, pending.callback());
        QTRY_VERIFY(pending.result);
        QVERIFY(pending.result->ok());
        const RecordedRequest& request = m_server->lastRequest();
        QCOMPARE(request.method, "POST");
        QCOMPARE(request.path, "/api/scanvoapp/dart/getway");
        QCOMPARE(request.version, "HTTP/1.1");
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
        QCOMPARE(request.header("X-Timestamp"), QByteArray::number(fixedTime));
        QCOMPARE(request.header("X-Signature"), GatewayClient::signature(testKey, testToken, fixedTime));
        QCOMPARE(request.partNames(),
                 (QStringList{u"command"_s, u"UUID"_s, u"UToken"_s, u"token"_s, u"UploadFileHandle"_s}));
        QCOMPARE(request.parts[0].value, "UploadFile");
        QCOMPARE(request.parts[2].value, QByteArray());
        QVERIFY(!request.parts[0].isFile);
        const auto& filePart = request.parts[4];
        QVERIFY(filePart.isFile);
        QCOMPARE(filePart.value, bytes);
        QCOMPARE(filePart.fileName, u"نمونه.jpg"_s);
        QCOMPARE(filePart.contentType, "application/octet-stream");
    }

    void fileNamesAreEscapedInTheirDisposition_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("plain") << u"scan.png"_s << QByteArray("scan.png");
        QTest::newRow("quote") << u"a\"b.png"_s << QByteArray("a%22b.png");
        QTest::newRow("CR LF") << u"a\r\nX-Injected: 1.png"_s << QByteArray("a%0D%0AX-Injected: 1.png");
        QTest::newRow("UTF-8") << u"عکس من.tif"_s << u"عکس من.tif"_s.toUtf8();
    }
    void fileNamesAreEscapedInTheirDisposition() {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, sent);
        auto gateway = client();
        Pending pending;
        gateway->postMultipart({{u"UploadFileHandle"_s, FilePart{"bytes", fileName}}}, CancelToken(), this,
                               pending.callback());
        QTRY_VERIFY(pending.result);
        const auto& part = m_server->lastRequest().parts.value(0);
        QCOMPARE(part.rawFileName, sent);
        QCOMPARE(part.disposition, "form-data; name=\"UploadFileHandle\"; filename=\"" + sent + "\"");
        QCOMPARE(part.value, "bytes");
    }

    void multipartAcceptsOnlySuccessStatuses_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reason");
        QTest::addColumn<bool>("answered");
        QTest::newRow("200") << 200 << QByteArray("OK") << true;
        QTest::newRow("201") << 201 << QByteArray("Created") << true;
        QTest::newRow("204") << 204 << QByteArray("No Content") << true;
        QTest::newRow("299") << 299 << QByteArray("Odd") << true;
        QTest::newRow("301") << 301 << QByteArray("Moved Permanently") << false;
        QTest::newRow("302") << 302 << QByteArray("Found") << false;
        QTest::newRow("404") << 404 << QByteArray("Not Found") << false;
        QTest::newRow("500") << 500 << QByteArray("Internal Server Error") << false;
    }
    void multipartAcceptsOnlySuccessStatuses() {
        QFETCH(int, status);
        QFETCH(QByteArray, reason);
        QFETCH(bool, answered);
        ScriptedAnswer answer = withReason(
            ScriptedAnswer::text(status, u"{\"message\":\"خطا\"}"_s.toUtf8(), "application/json"), reason);
        answer.headers.append({"Location", m_server->origin().toString().toUtf8() + "/moved"});
        m_server->enqueue(answer);
        auto gateway = client();
        Pending pending;
        gateway->postMultipart({{u"command"_s, u"ConvertFile"_s}}, CancelToken(), this, pending.callback());
        QTRY_VERIFY(pending.result);
        QCOMPARE(m_server->requestCount(), 1); // never redirected
        QCOMPARE(pending.result->ok(), answered);
        const GatewayResponse& response = answered ? pending.response() : *pending.error().response;
        if (!answered)
            QCOMPARE(pending.error().kind, GatewayError::Kind::BadResponse);
        QCOMPARE(response.statusCode, status);
        QCOMPARE(response.reasonPhrase, QString::fromLatin1(reason));
        if (status != 204)
            QCOMPARE(response.object()->value(u"message"_s).toString(), u"خطا"_s);
    }

    void multipartReportsSendProgress() {
        auto gateway = client();
        Pending pending;
        QList<QPair<qint64, qint64>> reports;
        const QByteArray bytes(3 * 1024 * 1024, 'x');
        gateway->postMultipart(
            {{u"command"_s, u"UploadFile"_s}, {u"UploadFileHandle"_s, FilePart{bytes, u"a.png"_s}}},
            CancelToken(), this, pending.callback(), [&reports](qint64 sent, qint64 total) {
                reports.append({sent, total});
            });
        QTRY_VERIFY(pending.result);
        QVERIFY(pending.result->ok());
        const qint64 bodySize = m_server->lastRequest().body.size();
        QVERIFY(!reports.isEmpty());
        qint64 previous = 0;
        for (const auto& [sent, total] : reports) {
            if (total == 0)
                continue;
            QCOMPARE(total, bodySize);
            QVERIFY(sent >= previous);
            previous = sent;
        }
        QCOMPARE(previous, bodySize);
    }

    void aCancelledTokenFailsAtOnce() {
        auto gateway = client();
        CancelToken token;
        token.cancel(u"first"_s);
        token.cancel(u"second"_s); // one-shot: the first reason stays
        Pending pending;
        gateway->postMultipart({{u"command"_s, u"UploadFile"_s}}, token, this, pending.callback());
        QVERIFY(!pending.result); // delivered later, never inside the call
        QTRY_VERIFY(pending.result);
        QCOMPARE(pending.error().kind, GatewayError::Kind::Cancelled);
        QVERIFY(pending.error().isCancellationBy(token));
        QVERIFY(!pending.error().isCancellationBy(CancelToken()));
        QCOMPARE(pending.error().cancelToken->reason(), u"first"_s);
        QCOMPARE(m_server->startedCount(), 0);
    }

    void cancellingARunningRequestNamesItsToken_data() {
        QTest::addColumn<bool>("upload");
        QTest::newRow("during a stalled upload") << true;
        QTest::newRow("while waiting for the answer") << false;
    }
    void cancellingARunningRequestNamesItsToken() {
        QFETCH(bool, upload);
        ScriptedAnswer answer = upload ? ScriptedAnswer::json(200, "{}") : ScriptedAnswer::noAnswer();
        answer.stallBody = upload;
        m_server->enqueue(answer);
        auto gateway = client();
        CancelToken token;
        CancelToken other;
        Pending pending;
        qint64 lastSent = 0;
        QList<MultipartField> fields{{u"command"_s, u"UploadFile"_s}};
        if (upload)
            fields.append({u"UploadFileHandle"_s, FilePart{QByteArray(32 * 1024 * 1024, 'y'), u"big.png"_s}});
        gateway->postMultipart(fields, token, this, pending.callback(),
                               [&lastSent](qint64 sent, qint64) { lastSent = sent; });
        QTRY_COMPARE(m_server->startedCount(), 1);
        if (upload)
            QTRY_VERIFY(lastSent > 0);
        else
            QTRY_COMPARE(m_server->requestCount(), 1);
        other.cancel(u"not this one"_s);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QVERIFY(!pending.result); // another token changes nothing
        token.cancel(u"آپلود توسط کاربر لغو شد."_s);
        QTRY_VERIFY(pending.result);
        QCOMPARE(pending.calls, 1);
        QCOMPARE(pending.error().kind, GatewayError::Kind::Cancelled);
        QVERIFY(pending.error().isCancellationBy(token));
        QVERIFY(!pending.error().isCancellationBy(other));
        QCOMPARE(pending.error().cancelToken->reason(), u"آپلود توسط کاربر لغو شد."_s);
        if (upload)
            QVERIFY(lastSent < 32 * 1024 * 1024);
    }

    void malformedOrBrokenAnswersAreFailures_data() {
        QTest::addColumn<ScriptedAnswer>("answer");
        QTest::newRow("reset") << ScriptedAnswer::reset();
        QTest::newRow("not HTTP") << ScriptedAnswer::raw("\x00\xff garbage that is no status line\r\n\r\n");
        QTest::newRow("cut-off body")
            << ScriptedAnswer::raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"a\":");
        QTest::newRow("bad status line") << ScriptedAnswer::raw("HTTP/1.1 abc Hm\r\n\r\n");
        QTest::newRow("status out of range")
            << ScriptedAnswer::raw("HTTP/1.1 99 Low\r\nContent-Length: 0\r\n\r\n");
    }
    void malformedOrBrokenAnswersAreFailures() {
        QFETCH(ScriptedAnswer, answer);
        m_server->setDefaultAnswer(answer); // also for the one retry Qt makes on a closed connection
        auto gateway = client();
        Pending plain, multipart;
        gateway->postForm({{u"command"_s, u"ServerStatus"_s}}, this, plain.callback());
        QTRY_VERIFY(plain.result);
        gateway->postMultipart({{u"command"_s, u"ConvertFile"_s}}, CancelToken(), this, multipart.callback());
        QTRY_VERIFY(multipart.result);
        QVERIFY(!plain.result->ok());
        QVERIFY(!multipart.result->ok());
        QCOMPARE(plain.error().kind, GatewayError::Kind::Transport);
        QCOMPARE(multipart.error().kind, GatewayError::Kind::Transport);
    }

    // Damaged copies of a real answer (bytes flipped, cut short, lines dropped): each request
    // ends, as an answer or a failure, and nothing crashes (the suite runs under ASan/UBSan).
    void damagedAnswersNeverCrash() {
        const QByteArray valid = "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\n"
                                 "Content-Length: 27\r\n\r\n{\"Status\":\"Active\",\"x\":[1]}";
        QRandomGenerator random(20261224);
        auto gateway = client(std::chrono::milliseconds(3000));
        for (int round = 0; round < 60; ++round) {
            QByteArray damaged = valid;
            switch (round % 3) {
            case 0:
                for (int i = 0; i < 4; ++i)
                    damaged[random.bounded(damaged.size())] = char(random.bounded(256));
                break;
            case 1:
                damaged.truncate(random.bounded(damaged.size()));
                break;
            case 2:
                damaged.remove(damaged.indexOf("\r\n") + 2, random.bounded(60));
                break;
            }
            m_server->setDefaultAnswer(ScriptedAnswer::raw(damaged));
            Pending plain, multipart;
            gateway->postForm({{u"command"_s, u"ServerStatus"_s}}, this, plain.callback());
            gateway->postMultipart({{u"command"_s, u"ConvertFile"_s}}, CancelToken(), this,
                                   multipart.callback());
            QTRY_VERIFY_WITH_TIMEOUT(plain.result && multipart.result, 10000);
            QCOMPARE(plain.calls + multipart.calls, 2);
        }
    }

    // A well-formed answer with a body that is no JSON arrives without a parsed body: the
    // caller asks for an object and treats its absence as a failure.
    void answersThatAreNoJsonHaveNoParsedBody_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("html") << QByteArray("<html>oops</html>");
        QTest::newRow("truncated json") << QByteArray("{\"Status\":");
        QTest::newRow("scalar") << QByteArray("42");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("invalid UTF-8") << QByteArray("{\"a\":\"\xff\xfe\"");
    }
    void answersThatAreNoJsonHaveNoParsedBody() {
        QFETCH(QByteArray, body);
        m_server->setDefaultAnswer(ScriptedAnswer::json(200, body));
        auto gateway = client();
        Pending plain, multipart;
        gateway->postForm({{u"command"_s, u"ServerStatus"_s}}, this, plain.callback());
        gateway->postMultipart({{u"command"_s, u"UploadFile"_s}}, CancelToken(), this, multipart.callback());
        QTRY_VERIFY(plain.result && multipart.result);
        QVERIFY(plain.result->ok() && multipart.result->ok());
        QVERIFY(!plain.response().object());
        QVERIFY(!multipart.response().object());
    }

    void requestsWithoutUsableSettingsFailWithoutSending_data() {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("token");
        QTest::newRow("no key") << QString() << QString() << testToken;
        QTest::newRow("no token") << QString() << testKey << QString();
        QTest::newRow("plain http to another host") << u"http://gateway.example"_s << testKey << testToken;
        QTest::newRow("no origin") << u""_s << testKey << testToken;
    }
    void requestsWithoutUsableSettingsFailWithoutSending() {
        QFETCH(QString, origin);
        QFETCH(QString, key);
        QFETCH(QString, token);
        GatewayClient gateway({origin.isNull() ? m_server->origin().toString() : origin, key, token});
        Pending plain, multipart;
        gateway.postForm({{u"command"_s, u"ServerStatus"_s}}, this, plain.callback());
        gateway.postMultipart({{u"command"_s, u"UploadFile"_s}}, CancelToken(), this, multipart.callback());
        QTRY_VERIFY(plain.result && multipart.result);
        QCOMPARE(plain.error().kind, GatewayError::Kind::NotConfigured);
        QCOMPARE(multipart.error().kind, GatewayError::Kind::NotConfigured);
        QVERIFY(!plain.error().message.contains(testKey));
        QCOMPARE(m_server->startedCount(), 0);
    }

    void aRefusedConnectionIsATransportFailure() {
        const QUrl origin = m_server->origin();
        m_server.reset(); // nothing listens there any more
        GatewayClient gateway({origin.toString(), testKey, testToken});
        Pending pending;
        gateway.postForm({{u"command"_s, u"ServerStatus"_s}}, this, pending.callback());
        QTRY_VERIFY(pending.result);
        QCOMPARE(pending.error().kind, GatewayError::Kind::Transport);
        m_server = std::make_unique<ScriptableServer>();
    }

    void anAnswerAfterItsContextIsGoneIsDropped() {
        // The sentinel's answer comes after the dropped ones would have come.
        m_server->setResponder([](const RecordedRequest& request) {
            ScriptedAnswer answer = ScriptedAnswer::json(200, "{}");
            answer.delayMs = request.body.contains("Sentinel") ? 600 : 200;
            return answer;
        });
        auto gateway = client();
        Pending dropped, sentinel;
        auto context = std::make_unique<QObject>();
        gateway->postForm({{u"command"_s, u"ServerStatus"_s}}, context.get(), dropped.callback());
        gateway->postMultipart({{u"command"_s, u"UploadFile"_s}}, CancelToken(), context.get(),
                               dropped.callback());
        QTRY_COMPARE(m_server->requestCount(), 2);
        context.reset();
        gateway->postForm({{u"command"_s, u"Sentinel"_s}}, this, sentinel.callback());
        QTRY_VERIFY(sentinel.result);
        QCOMPARE(dropped.calls, 0);
    }

    // Whatever happens, no line written anywhere (Qt's messages, diagnostic lines, the
    // errors' messages) holds the key, the token, a signature or a request body.
    void noSecretOrBodyReachesAnyLogLine() {
        QStringList lines;
        g_messages = &lines;
        const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
        setDiagnosticSink([&lines](const QString& line) { lines.append(line); });

        const QString bodySecret = u"body-value-7f3a"_s;
        ScriptedAnswer late = ScriptedAnswer::noAnswer();
        m_server->enqueue(ScriptedAnswer::json(500, "{}"));
        m_server->enqueue(ScriptedAnswer::reset());
        m_server->enqueue(late);
        auto gateway = client(std::chrono::milliseconds(300));
        Pending bad, reset, timedOut, unconfigured, cancelled;
        const QList<MultipartField> fields{{u"command"_s, bodySecret},
                                           {u"f"_s, FilePart{bodySecret.toUtf8(), bodySecret}}};
        gateway->postMultipart(fields, CancelToken(), this, bad.callback());
        QTRY_VERIFY(bad.result);
        gateway->postForm({{u"command"_s, bodySecret}}, this, reset.callback());
        QTRY_VERIFY(reset.result);
        gateway->postForm({{u"command"_s, bodySecret}}, this, timedOut.callback());
        QTRY_VERIFY_WITH_TIMEOUT(timedOut.result, 5000);
        GatewayClient({u"http://gateway.example"_s, testKey, testToken})
            .postForm({{u"command"_s, bodySecret}}, this, unconfigured.callback());
        QTRY_VERIFY(unconfigured.result);
        CancelToken token;
        token.cancel(u"stop"_s);
        gateway->postMultipart(fields, token, this, cancelled.callback());
        QTRY_VERIFY(cancelled.result);

        qInstallMessageHandler(previous);
        g_messages = nullptr;
        setDiagnosticSink({});
        for (const Pending* p : {&bad, &reset, &timedOut, &unconfigured, &cancelled})
            lines.append(p->failure());
        const QString signature =
            QString::fromLatin1(GatewayClient::signature(testKey, testToken, fixedTime));
        for (const QString& line : lines)
            for (const QString& secret : {testKey, testToken, signature, bodySecret})
                QVERIFY2(!line.contains(secret), qPrintable(line));
    }

    // The client goes away while its requests run (its owner was closed): nothing is reported
    // and nothing is touched afterwards.
    void aClientDestroyedMidRequestReportsNothing() {
        m_server->setDefaultAnswer(ScriptedAnswer::noAnswer());
        auto gateway = client(std::chrono::milliseconds(200));
        Pending plain, multipart, sentinel;
        CancelToken token;
        gateway->postForm({{u"command"_s, u"ServerStatus"_s}}, this, plain.callback());
        gateway->postMultipart({{u"command"_s, u"UploadFile"_s}}, token, this, multipart.callback(),
                               [](qint64, qint64) {});
        QTRY_COMPARE(m_server->requestCount(), 2);
        gateway.reset();
        token.cancel(u"after the client"_s);
        // A later client's deadline passes after the first one's would have.
        auto later = client(std::chrono::milliseconds(400));
        later->postForm({{u"command"_s, u"ServerStatus"_s}}, this, sentinel.callback());
        QTRY_VERIFY(sentinel.result);
        QCOMPARE(plain.calls + multipart.calls, 0);
    }

    void tlsErrorsAreFailures() {
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        QTemporaryDir dir;
        QProcess openssl;
        openssl.setWorkingDirectory(dir.path());
        openssl.start(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s,
                                     u"-keyout"_s, u"key.pem"_s, u"-out"_s, u"cert.pem"_s, u"-days"_s, u"1"_s,
                                     u"-subj"_s, u"/CN=127.0.0.1"_s});
        QVERIFY(openssl.waitForFinished(30000));
        QCOMPARE(openssl.exitCode(), 0);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        QFile certFile(dir.filePath(u"cert.pem"_s)), keyFile(dir.filePath(u"key.pem"_s));
        QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        tls.setLocalCertificate(QSslCertificate(certFile.readAll()));
        tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
        QSslServer server;
        server.setSslConfiguration(tls);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        int accepted = 0;
        connect(&server, &QSslServer::pendingConnectionAvailable, this, [&] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                ++accepted;
                s->setParent(&server);
            }
        });
        // A self-signed certificate is not trusted: the request fails, and nothing is sent.
        GatewayClient gateway({u"https://127.0.0.1:%1"_s.arg(server.serverPort()), testKey, testToken});
        Pending plain, multipart;
        gateway.postForm({{u"command"_s, u"ServerStatus"_s}}, this, plain.callback());
        gateway.postMultipart({{u"command"_s, u"UploadFile"_s}}, CancelToken(), this, multipart.callback());
        QTRY_VERIFY(plain.result && multipart.result);
        QCOMPARE(plain.error().kind, GatewayError::Kind::Transport);
        QCOMPARE(multipart.error().kind, GatewayError::Kind::Transport);
        QCOMPARE(accepted, 0);
    }
};

SCANVO_TEST_MAIN(TestGatewayClient)
#include "tst_gateway_client.moc"
