// The result screen's line-break chip: the text as recognised or as paragraphs, and every
// action on the text as shown; the choice kept in the preferences.

#include "result_screen_fixture.h"

#include "core/session/session_keys.h"
#include "core/session/session_store.h"
#include "platform/ini_preferences.h"
#include "ui/result/action_button.h"
#include "ui/result/highlighted_text_view.h"
#include "ui/result/result_editor.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/theme.h"

#include "support/test_context.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

namespace {

// Two recognised paragraphs of three and two lines, the first one ending in a full stop.
const QString recognised =
    u"متن این صفحه از روی یک تصویر خوانده شده و\nسطرهای آن همان\u200cطور که در عکس بودند\n"
    "شکسته شده\u200cاند.\nThe second paragraph is in English and\nruns on to its end"_s;
const QString asParagraphs =
    u"متن این صفحه از روی یک تصویر خوانده شده و سطرهای آن همان\u200cطور که در عکس بودند "
    "شکسته شده\u200cاند.\nThe second paragraph is in English and runs on to its end"_s;

QString label(const ResultWindow& w, const QString& name) {
    return w.find<QLabel>(name)->text();
}

} // namespace

class TestResultLineBreaks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        m_seams.install(m_context.platform);
        Theme::apply(*qApp, ThemeData{});
        Fonts::registerApplicationFonts();
    }
    void init() {
        m_preferences = std::make_shared<IniPreferences>(m_folder.filePath(u"preferences.ini"_s));
        m_preferences->writeBool(keys::prefs::ResultAsParagraphs, false);
        m_context.platform.setPreferences(m_preferences);
        m_seams.clipboard->setText(QString());
        m_seams.share->shared.clear();
        m_context.app.session().clear();
        Notices::instance().clear();
    }

    void everyActionWorksOnTheTextAsShown() {
        ResultWindow w(m_context.app, recognised);
        auto* chip = w.find<QPushButton>(u"lineBreakChip"_s);
        auto* view = w.find<HighlightedTextView>(u"resultTextView"_s);
        QVERIFY(chip->isVisible());
        QCOMPARE(chip->text(), u"سطربندی اصلی"_s);
        QCOMPARE(view->text(), recognised);
        QCOMPARE(label(w, u"paragraphCount"_s), u"5"_s);
        const QString words = label(w, u"wordCount"_s);
        // A phrase that the recognised lines break in two is not found.
        typeInto(w.find<QLineEdit>(u"searchField"_s), u"and runs"_s);
        QVERIFY(w.screen->search().matches().isEmpty());

        chip->click();
        QCOMPARE(w.screen->lineBreaks(), LineBreaks::AsParagraphs);
        QCOMPARE(chip->text(), u"پاراگراف\u200cبندی"_s);
        QCOMPARE(w.screen->shownText(), asParagraphs);
        QCOMPARE(view->text(), asParagraphs);
        // The search runs again on the joined text and finds the phrase.
        QCOMPARE(w.screen->search().matches().size(), 1);
        QCOMPARE(label(w, u"matchCounter"_s), u"1 از 1"_s);
        QCOMPARE(label(w, u"paragraphCount"_s), u"2"_s);
        QCOMPARE(label(w, u"characterCount"_s), QString::number(asParagraphs.size()));
        QCOMPARE(label(w, u"wordCount"_s), words); // a cut word would change it; none here

        w.find<ActionButton>(u"copyButton"_s)->click();
        QCOMPARE(m_seams.clipboard->text(), asParagraphs);
        w.find<ActionButton>(u"shareButton"_s)->click();
        QCOMPARE(m_seams.share->shared, QStringList{asParagraphs});

        chip->click();
        QCOMPARE(view->text(), recognised);
        QVERIFY(w.screen->search().matches().isEmpty());
        w.find<ActionButton>(u"copyButton"_s)->click();
        QCOMPARE(m_seams.clipboard->text(), recognised);
    }

    // The editor holds the lines as recognised, so that a change of line breaks never loses an
    // edit; back in view mode the edited text is joined again.
    void editingKeepsTheRecognisedLines() {
        ResultWindow w(m_context.app, u"first line of the text that goes on and\nends on the second line"_s);
        w.find<QPushButton>(u"lineBreakChip"_s)->click();
        QCOMPARE(w.screen->shownText(), u"first line of the text that goes on and ends on the second line"_s);

        w.find<QPushButton>(u"modeChip"_s)->click();
        auto* editor = w.find<ResultEditor>(u"resultEditor"_s);
        QVERIFY(!w.find<QPushButton>(u"lineBreakChip"_s)->isVisible());
        QCOMPARE(editor->text(), u"first line of the text that goes on and\nends on the second line"_s);
        QCOMPARE(label(w, u"paragraphCount"_s), u"2"_s);
        editor->replaceText(u"first line of the edited text going on and\nends on the second line"_s);
        w.find<QPushButton>(u"modeChip"_s)->click();

        QVERIFY(w.find<QPushButton>(u"lineBreakChip"_s)->isVisible());
        QCOMPARE(w.screen->currentText(),
                 u"first line of the edited text going on and\nends on the second line"_s);
        QCOMPARE(w.find<HighlightedTextView>(u"resultTextView"_s)->text(),
                 u"first line of the edited text going on and ends on the second line"_s);
        QCOMPARE(label(w, u"paragraphCount"_s), u"1"_s);
    }

    void theChoiceIsKeptForTheNextScreen() {
        {
            ResultWindow w(m_context.app, recognised);
            w.find<QPushButton>(u"lineBreakChip"_s)->click();
        }
        QCOMPARE(m_preferences->readBool(keys::prefs::ResultAsParagraphs), std::optional<bool>(true));
        // Another store on the same file: the choice is on disk, not only in memory.
        IniPreferences reopened(m_folder.filePath(u"preferences.ini"_s));
        QCOMPARE(reopened.readBool(keys::prefs::ResultAsParagraphs), std::optional<bool>(true));
        {
            ResultWindow w(m_context.app, recognised);
            QCOMPARE(w.screen->lineBreaks(), LineBreaks::AsParagraphs);
            QCOMPARE(w.find<HighlightedTextView>(u"resultTextView"_s)->text(), asParagraphs);
            w.find<QPushButton>(u"lineBreakChip"_s)->click();
        }
        QCOMPARE(m_preferences->readBool(keys::prefs::ResultAsParagraphs), std::optional<bool>(false));
        ResultWindow w(m_context.app, recognised);
        QCOMPARE(w.screen->lineBreaks(), LineBreaks::AsRecognised);
    }

    void screenshots() {
        ResultWindow w(
            m_context.app,
            recognised +
                u"\n\nپاراگراف سوم هم چند سطر دارد که در عکس\nشکسته شده بودند و اینجا\nبه هم می\u200cپیوندند"_s);
        QTRY_COMPARE(w.screen->contentOpacity(), 1.0);
        QDir().mkpath(screenshotDir());
        QVERIFY(w.window.grab().save(screenshotDir() + u"/result_as_recognised.png"_s));
        w.find<QPushButton>(u"lineBreakChip"_s)->click();
        QVERIFY(w.window.grab().save(screenshotDir() + u"/result_as_paragraphs.png"_s));
    }

private:
    PlatformSeams m_seams;
    TestContext m_context;
    QTemporaryDir m_folder;
    std::shared_ptr<IniPreferences> m_preferences;
};

SCANVO_TEST_MAIN(TestResultLineBreaks)
#include "tst_result_line_breaks.moc"
