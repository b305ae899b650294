#include "result_screen_fixture.h"

#include "core/result/uri_component.h"
#include "core/session/session_keys.h"
#include "core/session/session_store.h"
#include "ui/result/action_button.h"
#include "ui/result/result_editor.h"
#include "ui/result/translation_dialog.h"
#include "ui/result/translation_result_dialog.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/timer_source.h"

#include "support/scriptable_server.h"
#include "support/test_context.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QToolButton>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(scanvo::test::ScriptedAnswer)

namespace {

const QString inProgress = u"در حال ترجمه..."_s;

quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// What the notice queue did, in order: "shown <message>" and "hidden <message>".
class NoticeLog : public QObject {
public:
    NoticeLog() {
        connect(&Notices::instance(), &Notices::shown, this, [this](NoticeHandle handle) {
            const QString message = Notices::instance().currentNotice()->message;
            m_messages.insert(handle, message);
            events.append(u"shown "_s + message);
        });
        connect(&Notices::instance(), &Notices::hidden, this,
                [this](NoticeHandle handle) { events.append(u"hidden "_s + m_messages.value(handle)); });
    }
    QStringList events;

private:
    QHash<NoticeHandle, QString> m_messages;
};

void clickTranslate(ResultWindow& w) {
    w.find<ActionButton>(u"translateButton"_s)->click();
}

} // namespace

class TestResultTranslation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        m_seams.install(m_context.platform);
        Theme::apply(*qApp, ThemeData{});
        Fonts::registerApplicationFonts();
    }

    void init() {
        m_server = std::make_unique<ScriptableServer>();
        QVERIFY(m_server->listen());
        m_context.app.session().clear();
        Notices::instance().clear();
        Notices::instance().setTimerSource(&m_timers);
        m_seams.clipboard->setText(QString());
        m_seams.haptics->light = m_seams.haptics->medium = 0;
    }
    void cleanup() {
        Notices::instance().clear();
        Notices::instance().setTimerSource(nullptr);
        m_server.reset();
    }

    void unavailableSendsNothing_data() {
        QTest::addColumn<QJsonValue>("enabled");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("disable") << QJsonValue(u"disable"_s);
        QTest::newRow("not text") << QJsonValue(true);
        QTest::newRow("other case") << QJsonValue(u"Enable"_s);
    }

    void unavailableSendsNothing() {
        QFETCH(QJsonValue, enabled);
        if (!enabled.isUndefined())
            m_context.app.session().set(keys::session::TranslateEnabled, enabled);
        m_context.app.session().set(keys::session::TranslateUrl, m_server->origin().toString() + u"/t?a=1"_s);
        ResultWindow w(m_context.app, u"متن"_s);
        clickTranslate(w);
        QCOMPARE(m_seams.haptics->light, 1);
        auto* dialog = w.dialog<TranslationDialog>();
        QVERIFY(dialog);
        dialog->findChild<QPushButton*>(u"translateButton"_s)->click();
        QTRY_VERIFY(Notices::instance().currentNotice());
        QCOMPARE(Notices::instance().currentNotice()->message,
                 u"سرویس ترجمه در دسترس نمی باشد. لطفا دقایقی دیگر مراجعه فرمایید."_s);
        QCOMPARE(m_server->startedCount(), 0);
        QCOMPARE(w.navigator->top(), w.screen.data());
    }

    void translationDialogStartsAtAutoAndEnglish() {
        ResultWindow w(m_context.app, u"متن"_s);
        clickTranslate(w);
        auto* dialog = w.dialog<TranslationDialog>();
        QVERIFY(dialog);
        auto* source = dialog->findChild<QComboBox*>(u"sourceLanguage"_s);
        auto* target = dialog->findChild<QComboBox*>(u"targetLanguage"_s);
        QCOMPARE(source->count(), 132);
        QCOMPARE(target->count(), 131);
        QCOMPARE(source->itemText(0), u"تشخیص خودکار"_s);
        QCOMPARE(target->itemText(0), u"انگلیسی"_s);
        QCOMPARE(source->currentData().toString(), u"auto"_s);
        QCOMPARE(target->currentData().toString(), u"en"_s);
        source->setCurrentIndex(source->findData(u"fa"_s));
        QCOMPARE(dialog->sourceLanguage(), u"fa"_s);

        QDir().mkpath(screenshotDir());
        QTRY_COMPARE(w.screen->contentOpacity(), 1.0);
        QVERIFY(w.window.grab().save(screenshotDir() + u"/result_translation_dialog.png"_s));

        w.tapOutside(); // closes, and nothing else
        QTRY_COMPARE(w.navigator->top(), w.screen.data());
        QCOMPARE(m_server->startedCount(), 0);
        QCOMPARE(Notices::instance().current(), NoticeHandle(0));
    }

    // The whole round: languages chosen, the request, the result dialog, its copy and its
    // "بستن" back to a fresh translation dialog.
    void translatesTheCurrentText() {
        auto& session = m_context.app.session();
        session.set(keys::session::TranslateEnabled, u"enable"_s);
        session.set(keys::session::TranslateUrl,
                    m_server->origin().toString() + u"/translate?client=t&dt=t"_s);
        m_server->enqueue(ScriptedAnswer::json(
            200, R"([[["Hello, ","سلام، "],[],["dear ","عزیز "],["world.","دنیا."]],null,"fa"])"));
        NoticeLog log;

        ResultWindow w(m_context.app, u"سلام"_s);
        w.find<QPushButton>(u"modeChip"_s)->click();
        w.find<ResultEditor>(u"resultEditor"_s)->replaceText(u"سلام، عزیز دنیا."_s);
        clickTranslate(w);
        auto* dialog = w.dialog<TranslationDialog>();
        QVERIFY(dialog);
        auto* target = dialog->findChild<QComboBox*>(u"targetLanguage"_s);
        target->setCurrentIndex(target->findData(u"de"_s));
        dialog->findChild<QPushButton*>(u"translateButton"_s)->click();

        QTRY_VERIFY(w.dialog<TranslationResultDialog>());
        auto* result = w.dialog<TranslationResultDialog>();
        QCOMPARE(result->translation(), u"Hello, dear world."_s);
        QCOMPARE(result->findChild<QPlainTextEdit*>(u"translationText"_s)->toPlainText(),
                 u"Hello, dear world."_s);
        QCOMPARE(result->findChild<QPlainTextEdit*>(u"translationText"_s)->height(), 200);
        QCOMPARE(m_server->lastRequest().path,
                 "/translate?client=t&dt=t&sl=auto&tl=de&q=" + encodeUriComponent(u"سلام، عزیز دنیا."_s));
        QCOMPARE(log.events, (QStringList{u"shown "_s + inProgress, u"hidden "_s + inProgress}));
        QCOMPARE(Notices::instance().current(), NoticeHandle(0));

        QTRY_COMPARE(w.screen->contentOpacity(), 1.0);
        QVERIFY(w.window.grab().save(screenshotDir() + u"/result_translation_result.png"_s));

        result->findChild<QPushButton*>(u"copyButton"_s)->click();
        QCOMPARE(m_seams.clipboard->text(), u"Hello, dear world."_s);
        QCOMPARE(m_seams.haptics->medium, 1);
        QCOMPARE(Notices::instance().currentNotice()->message, u"متن کپی شد"_s);
        QCOMPARE(w.dialog<TranslationResultDialog>(), result); // it stays open

        result->findChild<QPushButton*>(u"closeButton"_s)->click();
        QTRY_VERIFY(w.dialog<TranslationDialog>());
        auto* again = w.dialog<TranslationDialog>();
        QCOMPARE(again->sourceLanguage(), u"auto"_s);
        QCOMPARE(again->targetLanguage(), u"en"_s);
        QCOMPARE(again->findChild<QComboBox*>(u"targetLanguage"_s)->currentData().toString(), u"en"_s);
        again->findChild<QPushButton*>(u"closeButton"_s)->click();
        QTRY_COMPARE(w.navigator->top(), w.screen.data());
        QCOMPARE(m_server->requestCount(), 1);
    }

    void tapOutsideTheResultDialogOnlyCloses() {
        auto& session = m_context.app.session();
        session.set(keys::session::TranslateEnabled, u"enable"_s);
        session.set(keys::session::TranslateUrl, m_server->origin().toString() + u"/t?a=1"_s);
        m_server->enqueue(ScriptedAnswer::json(200, R"([[["done"]]])"));
        ResultWindow w(m_context.app, u"متن"_s);
        clickTranslate(w);
        w.dialog<TranslationDialog>()->findChild<QPushButton*>(u"translateButton"_s)->click();
        QTRY_VERIFY(w.dialog<TranslationResultDialog>());
        w.tapOutside();
        QTRY_COMPARE(w.navigator->top(), w.screen.data());
        QCoreApplication::processEvents();
        QCOMPARE(w.navigator->top(), w.screen.data()); // and no translation dialog after it
    }

    // Every failure removes the in-progress notice before its own notice is shown.
    void failures_data() {
        QTest::addColumn<ScriptedAnswer>("scripted");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("notice");
        const QString failedPrefix = u"خطا در ترجمه: "_s;
        QTest::newRow("status 500") << ScriptedAnswer::json(500, R"([[["x"]]])") << QString()
                                    << u"خطا در ارتباط با سرور"_s;
        QTest::newRow("body not json")
            << ScriptedAnswer::text(200, "<html></html>", "text/html") << QString() << failedPrefix;
        QTest::newRow("empty first element")
            << ScriptedAnswer::json(200, "[[]]") << QString() << u"خطا در ترجمه متن"_s;
        QTest::newRow("no server at all")
            << ScriptedAnswer() << u"http://127.0.0.1:%1/t?a=1"_s.arg(closedPort()) << failedPrefix;
        QTest::newRow("not a web address") << ScriptedAnswer() << u"ftp://127.0.0.1/t?a=1"_s << failedPrefix;
    }

    void failures() {
        QFETCH(ScriptedAnswer, scripted);
        QFETCH(QString, base);
        QFETCH(QString, notice);
        m_server->setDefaultAnswer(scripted);
        auto& session = m_context.app.session();
        session.set(keys::session::TranslateEnabled, u"enable"_s);
        session.set(keys::session::TranslateUrl,
                    base.isEmpty() ? m_server->origin().toString() + u"/t?a=1"_s : base);
        NoticeLog log;

        ResultWindow w(m_context.app, u"متن"_s);
        clickTranslate(w);
        w.dialog<TranslationDialog>()->findChild<QPushButton*>(u"translateButton"_s)->click();
        QTRY_COMPARE(log.events.size(), 3);
        QCOMPARE(log.events.at(0), u"shown "_s + inProgress);
        QCOMPARE(log.events.at(1), u"hidden "_s + inProgress);
        QVERIFY2(log.events.at(2).startsWith(u"shown "_s + notice), qPrintable(log.events.at(2)));
        const QString shown = Notices::instance().currentNotice()->message;
        QVERIFY(shown.size() > 0);
        for (QChar c : shown) // nothing technical reaches the user
            QVERIFY2(!(c.unicode() < 0x80 && c.isLetter()), qPrintable(shown));
        QCOMPARE(Notices::instance().waitingCount(), 0);
        QCOMPARE(w.screen->currentText(), u"متن"_s);
    }

    // An in-progress notice still waiting behind another one is removed when its answer
    // comes, so it never shows up afterwards and holds nothing back.
    void queuedProgressNoticeGoesWithItsAnswer() {
        auto& session = m_context.app.session();
        session.set(keys::session::TranslateEnabled, u"enable"_s);
        session.set(keys::session::TranslateUrl, m_server->origin().toString() + u"/t?a=1"_s);
        m_server->enqueue(ScriptedAnswer::json(200, R"([[["translated"]]])"));
        NoticeLog log;

        ResultWindow w(m_context.app, u"متن"_s);
        w.find<ActionButton>(u"copyButton"_s)->click();
        const NoticeHandle copied = Notices::instance().current();
        clickTranslate(w);
        w.dialog<TranslationDialog>()->findChild<QPushButton*>(u"translateButton"_s)->click();
        QTRY_COMPARE(Notices::instance().waitingCount(), 1); // "در حال ترجمه..." behind "متن کپی شد"

        QTRY_VERIFY(w.dialog<TranslationResultDialog>());
        QCOMPARE(Notices::instance().waitingCount(), 0);
        QCOMPARE(Notices::instance().current(), copied);
        m_timers.advance(2s);
        QCOMPARE(Notices::instance().current(), NoticeHandle(0));
        QVERIFY(!log.events.contains(u"shown "_s + inProgress));
    }

    // Two translations at once: each removes its own in-progress notice, none is left behind.
    void twoTranslationsAtOnce() {
        auto& session = m_context.app.session();
        session.set(keys::session::TranslateEnabled, u"enable"_s);
        session.set(keys::session::TranslateUrl, m_server->origin().toString() + u"/t?a=1"_s);
        // The first answer must come after the second request has started and failed; on a
        // loaded machine opening the dialog a second time can take a good part of a second.
        ScriptedAnswer first = ScriptedAnswer::json(200, R"([[["first"]]])");
        first.delayMs = 2000;
        m_server->enqueue(first);
        m_server->enqueue(ScriptedAnswer::json(500, "[]"));
        NoticeLog log;

        ResultWindow w(m_context.app, u"متن"_s);
        for (int i = 0; i < 2; ++i) {
            clickTranslate(w);
            QTRY_VERIFY(w.dialog<TranslationDialog>());
            w.dialog<TranslationDialog>()->findChild<QPushButton*>(u"translateButton"_s)->click();
            QTRY_COMPARE(m_server->startedCount(), i + 1);
        }
        QTRY_VERIFY(w.dialog<TranslationResultDialog>());
        QCOMPARE(w.dialog<TranslationResultDialog>()->translation(), u"first"_s);
        QVERIFY(log.events.contains(u"shown خطا در ارتباط با سرور"_s));
        QCOMPARE(log.events.count(u"shown "_s + inProgress), 1); // the second waited, then went
        QVERIFY(Notices::instance().current() == 0 ||
                Notices::instance().currentNotice()->message != inProgress);
        QCOMPARE(Notices::instance().waitingCount(), 0);
    }

    // Closing the screen while its translation runs removes the in-progress notice; the
    // answer that comes later shows nothing.
    void answerAfterTheScreenClosed() {
        auto& session = m_context.app.session();
        session.set(keys::session::TranslateEnabled, u"enable"_s);
        session.set(keys::session::TranslateUrl, m_server->origin().toString() + u"/t?a=1"_s);
        ScriptedAnswer slow = ScriptedAnswer::json(200, R"([[["late"]]])");
        slow.delayMs = 200;
        m_server->enqueue(slow);

        ResultWindow w(m_context.app, u"متن"_s);
        clickTranslate(w);
        w.dialog<TranslationDialog>()->findChild<QPushButton*>(u"translateButton"_s)->click();
        QTRY_COMPARE(m_server->startedCount(), 1);
        QCOMPARE(Notices::instance().currentNotice()->message, inProgress);

        w.find<QToolButton>(u"backButton"_s)->click();
        QTRY_VERIFY(w.screen.isNull());
        QCOMPARE(Notices::instance().current(), NoticeHandle(0));
        QCOMPARE(Notices::instance().waitingCount(), 0);

        // A request answered after a longer delay: once it is in, the first answer is too.
        ScriptedAnswer slower = ScriptedAnswer::json(200, "[]");
        slower.delayMs = 500;
        m_server->enqueue(slower);
        QNetworkAccessManager client;
        QNetworkReply* reply = client.get(QNetworkRequest(QUrl(m_server->origin().toString() + u"/probe"_s)));
        QTRY_VERIFY(reply->isFinished());
        QCoreApplication::processEvents();
        QCOMPARE(Notices::instance().current(), NoticeHandle(0));
        QCOMPARE(w.navigator->depth(), 1);
        delete reply;
    }

private:
    PlatformSeams m_seams;
    TestContext m_context;
    ManualTimerSource m_timers;
    std::unique_ptr<ScriptableServer> m_server;
};

SCANVO_TEST_MAIN(TestResultTranslation)
#include "tst_result_translation.moc"
