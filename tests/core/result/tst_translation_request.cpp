#include "core/result/translation_request.h"
#include "core/result/uri_component.h"

#include "support/scriptable_server.h"
#include "support/test_main.h"

#include <QElapsedTimer>
#include <QTcpServer>

#include <memory>
#include <optional>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

using Kind = TranslationFailure::Kind;
using Answer = Result<QString, TranslationFailure>;
Q_DECLARE_METATYPE(TranslationFailure::Kind)
Q_DECLARE_METATYPE(scanvo::test::ScriptedAnswer)

namespace {

// A loopback port that nothing listens on.
quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

struct Outcome {
    std::optional<Answer> answer;
};

void startTranslation(const QString& base, const QString& text, QObject* context,
                      const std::shared_ptr<Outcome>& outcome, const QString& source = u"auto"_s,
                      const QString& target = u"fa"_s) {
    TranslationRequest::start(base, source, target, text, context,
                              [outcome](Answer answer) { outcome->answer = std::move(answer); });
}

} // namespace

class TestTranslationRequest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_server = std::make_unique<ScriptableServer>();
        QVERIFY(m_server->listen());
    }
    void cleanup() { m_server.reset(); }

    // The text arrives at the endpoint byte for byte as a URI component, behind the base
    // address, the languages and nothing else.
    void requestOnTheWire() {
        m_server->enqueue(ScriptedAnswer::json(200, R"([[["ok"]]])"));
        const QString text = u"سلام دنیا\nline two\t;,/?:@&=+$#[]%\"<>\\^`{|}-_.!~*'()"_s;
        const QString base = m_server->origin().toString() + u"/translate_a/single?client=gtx&dt=t"_s;
        auto outcome = std::make_shared<Outcome>();
        QObject context;
        startTranslation(base, text, &context, outcome, u"auto"_s, u"zh-CN"_s);
        QTRY_VERIFY(outcome->answer.has_value());
        QVERIFY(outcome->answer->ok());

        QCOMPARE(m_server->requestCount(), 1);
        const RecordedRequest& request = m_server->lastRequest();
        QCOMPARE(request.method, QByteArray("GET"));
        QVERIFY(request.body.isEmpty());
        const QByteArray expected =
            "/translate_a/single?client=gtx&dt=t&sl=auto&tl=zh-CN&q=" + encodeUriComponent(text);
        QCOMPARE(request.path, expected);
        QVERIFY(request.path.contains("%D8%B3%D9%84%D8%A7%D9%85%20%D8%AF"));
        QVERIFY(request.path.contains("%0Aline%20two%09"));
        QVERIFY(request.path.endsWith("-_.!~*'()"));
        QVERIFY(request.header("X-Signature").isNull());
        QVERIFY(request.header("Content-Type").isNull());
    }

    void answers_data() {
        QTest::addColumn<ScriptedAnswer>("scripted");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<Kind>("failure");
        const Kind none = Kind::RequestFailed;

        QTest::newRow("three segments")
            << ScriptedAnswer::json(
                   200, R"([[["Hello, ","سلام، ",null,null,10],["my ","من"],["friend.","دوست."]],null,"fa"])")
            << u"Hello, my friend."_s << none;
        QTest::newRow("empty segments skipped")
            << ScriptedAnswer::json(200, R"([[[],["one"],[],[" two"]]])") << u"one two"_s << none;
        QTest::newRow("charset of the answer")
            << ScriptedAnswer::text(200, "[[[\"\xe9t\xe9\"]]]", "application/json; charset=iso-8859-1")
            << u"\u00e9t\u00e9"_s << none;
        QTest::newRow("empty first element")
            << ScriptedAnswer::json(200, "[[],null,\"en\"]") << QString() << Kind::EmptyTranslation;
        QTest::newRow("status 500") << ScriptedAnswer::json(500, R"([[["x"]]])") << QString()
                                    << Kind::ServerStatus;
        QTest::newRow("status 404 without body")
            << ScriptedAnswer::text(404, QByteArray(), "text/html") << QString() << Kind::ServerStatus;
        QTest::newRow("body that is not json")
            << ScriptedAnswer::text(200, "<html>rate limited</html>", "text/html") << QString()
            << Kind::UnreadableAnswer;
        QTest::newRow("connection reset") << ScriptedAnswer::reset() << QString() << Kind::RequestFailed;
    }

    void answers() {
        QFETCH(ScriptedAnswer, scripted);
        QFETCH(QString, translation);
        QFETCH(Kind, failure);
        // The HTTP client asks once more after a connection closed without an answer: every
        // request gets the same answer.
        m_server->setDefaultAnswer(scripted);
        auto outcome = std::make_shared<Outcome>();
        QObject context;
        startTranslation(m_server->origin().toString() + u"/t?x=1"_s, u"متن"_s, &context, outcome);
        QTRY_VERIFY(outcome->answer.has_value());
        if (translation.isEmpty()) {
            QVERIFY(!outcome->answer->ok());
            QCOMPARE(outcome->answer->error().kind, failure);
        } else {
            QVERIFY2(outcome->answer->ok(),
                     qPrintable(outcome->answer->ok() ? QString() : outcome->answer->error().detail));
            QCOMPARE(outcome->answer->value(), translation);
        }
    }

    void noServerAtAll() {
        auto outcome = std::make_shared<Outcome>();
        QObject context;
        startTranslation(u"http://127.0.0.1:%1/t?x=1"_s.arg(closedPort()), u"text"_s, &context, outcome);
        QTRY_VERIFY(outcome->answer.has_value());
        QVERIFY(!outcome->answer->ok());
        QCOMPARE(outcome->answer->error().kind, Kind::RequestFailed);
        QVERIFY(!outcome->answer->error().detail.isEmpty());
    }

    // An endpoint that never answers, or trickles its answer, ends at the deadline from
    // sending as a failed request.
    void noWholeAnswerByTheDeadline_data() {
        QTest::addColumn<ScriptedAnswer>("scripted");
        QTest::newRow("no answer") << ScriptedAnswer::noAnswer();
        ScriptedAnswer trickle = ScriptedAnswer::json(200, R"([[["a long translation that trickles in"]]])");
        trickle.mode = ScriptedAnswer::Mode::SlowBody;
        trickle.slowIntervalMs = 50;
        QTest::newRow("answer trickling in") << trickle;
    }
    void noWholeAnswerByTheDeadline() {
        QFETCH(ScriptedAnswer, scripted);
        m_server->setDefaultAnswer(scripted);
        auto outcome = std::make_shared<Outcome>();
        QObject context;
        QElapsedTimer clock;
        clock.start();
        TranslationRequest::start(
            m_server->origin().toString() + u"/t?x=1"_s, u"auto"_s, u"fa"_s, u"text"_s, &context,
            [outcome](Answer answer) { outcome->answer = std::move(answer); },
            std::chrono::milliseconds(600));
        QTRY_VERIFY_WITH_TIMEOUT(outcome->answer.has_value(), 10000);
        QVERIFY(clock.elapsed() >= 600);
        QVERIFY(!outcome->answer->ok());
        QCOMPARE(outcome->answer->error().kind, Kind::RequestFailed);
        const TranslationFailure requestFailed{Kind::RequestFailed, QString()};
        QCOMPARE(outcome->answer->error().notice(), requestFailed.notice());
    }

    // An address that is not http or https is never asked; the failure still arrives later,
    // never inside the call.
    void otherSchemesAreNotRequested() {
        auto outcome = std::make_shared<Outcome>();
        QObject context;
        startTranslation(u"ftp://127.0.0.1:%1/t?x=1"_s.arg(m_server->port()), u"text"_s, &context, outcome);
        QVERIFY(!outcome->answer.has_value());
        QTRY_VERIFY(outcome->answer.has_value());
        QCOMPARE(outcome->answer->error().kind, Kind::InvalidAddress);
        QCOMPARE(m_server->startedCount(), 0);
    }

    // When the context goes while the request runs, the answer touches nothing.
    void contextGoneBeforeTheAnswer() {
        ScriptedAnswer slow = ScriptedAnswer::json(200, R"([[["late"]]])");
        slow.delayMs = 300;
        m_server->enqueue(slow);
        auto outcome = std::make_shared<Outcome>();
        auto context = std::make_unique<QObject>();
        startTranslation(m_server->origin().toString() + u"/t?x=1"_s, u"text"_s, context.get(), outcome);
        QTRY_COMPARE(m_server->startedCount(), 1);
        context.reset();

        // A later request answered after a longer delay: once it is in, the first answer
        // would have arrived too.
        ScriptedAnswer slower = ScriptedAnswer::json(200, R"([[["next"]]])");
        slower.delayMs = 600;
        m_server->enqueue(slower);
        auto second = std::make_shared<Outcome>();
        QObject other;
        startTranslation(m_server->origin().toString() + u"/t?x=2"_s, u"text"_s, &other, second);
        QTRY_VERIFY(second->answer.has_value());
        QCoreApplication::processEvents();
        QVERIFY(!outcome->answer.has_value());
    }

private:
    std::unique_ptr<ScriptableServer> m_server;
};

SCANVO_TEST_MAIN(TestTranslationRequest)
#include "tst_translation_request.moc"
