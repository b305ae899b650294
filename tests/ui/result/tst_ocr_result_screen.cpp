#include "result_screen_fixture.h"

#include "core/result/saved_document_format.h"
#include "core/session/session_keys.h"
#include "core/session/session_store.h"
#include "ui/result/action_button.h"
#include "ui/result/highlighted_text_view.h"
#include "ui/result/result_editor.h"
#include "ui/toolkit/clamped_text_label.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/scroll_controller.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/timer_source.h"

#include "core/result/line_endings.h"
#include "support/folder_documents.h"
#include "support/given_file_picker.h"
#include "support/test_context.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QString joined(const QList<TextRun>& runs) {
    QString out;
    for (const TextRun& r : runs)
        out += r.text;
    return out;
}

// A long Persian text; `marker` appears only in the paragraphs listed.
QString longText(int paragraphs, const QString& marker, const QList<int>& markedParagraphs) {
    QString text;
    for (int i = 0; i < paragraphs; ++i) {
        text += u"بند %1 از متن بلند که برای آزمودن پیمایش نوشته شده است و چند سطر را پر می\u200cکند تا "
                "متن از یک صفحه بیشتر شود."_s.arg(i);
        if (markedParagraphs.contains(i))
            text += u" "_s + marker + u" "_s;
        text += u"\n"_s;
    }
    return text;
}

void savePng(QWidget& window, const QString& name) {
    QDir().mkpath(screenshotDir());
    const QString path = screenshotDir() + u"/"_s + name;
    QVERIFY(window.grab().save(path));
}

} // namespace

class TestOcrResultScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        m_seams.install(m_context.platform);
        // The save dialog's seam, and a documents folder of the test's own for it to start in.
        m_context.platform.setFilePicker(m_picker);
        m_context.platform.setDocumentsFolder(m_documents);
        Theme::apply(*qApp, ThemeData{});
        Fonts::registerApplicationFonts();
    }

    void init() {
        m_seams.clipboard->setText(QString());
        m_seams.clipboard->sets = 0;
        m_seams.share->shared.clear();
        m_seams.haptics->light = m_seams.haptics->medium = 0;
        m_seams.launcher->launches.clear();
        m_picker->saveTarget.reset();
        m_picker->saveOpened = 0;
        m_context.app.session().clear();
        Notices::instance().clear();
        Notices::instance().setTimerSource(&m_timers);
    }
    void cleanup() {
        Notices::instance().clear();
        Notices::instance().setTimerSource(nullptr);
    }

    void statisticsShown_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("characters");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("paragraphs");
        QTest::newRow("empty") << QString() << u"0"_s << u"0"_s << u"0"_s;
        QTest::newRow("spaces around words") << u"  one  two\n\n three "_s << u"19"_s << u"3"_s << u"2"_s;
        QTest::newRow("persian joined word") << u"می\u200cخواهم بروم"_s << u"13"_s << u"2"_s << u"1"_s;
        QTest::newRow("only blanks") << u" \n \n"_s << u"4"_s << u"0"_s << u"0"_s;
    }

    void statisticsShown() {
        QFETCH(QString, text);
        QFETCH(QString, characters);
        QFETCH(QString, words);
        QFETCH(QString, paragraphs);
        ResultWindow w(m_context.app, text);
        QCOMPARE(w.find<QLabel>(u"characterCount"_s)->text(), characters);
        QCOMPARE(w.find<QLabel>(u"wordCount"_s)->text(), words);
        QCOMPARE(w.find<QLabel>(u"paragraphCount"_s)->text(), paragraphs);
    }

    // Typing in the search field in edit mode brings view mode back with the first match
    // current and in view, wherever it stands in the text.
    void searchFromEditModeScrollsToFirstMatch_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("matches");
        QTest::newRow("match near the start") << longText(80, u"نشانه"_s, {0, 40}) << 2;
        QTest::newRow("match in the middle") << longText(80, u"نشانه"_s, {41, 42, 43}) << 3;
        QTest::newRow("match near the end of a long text") << longText(120, u"نشانه"_s, {118}) << 1;
    }

    void searchFromEditModeScrollsToFirstMatch() {
        QFETCH(QString, text);
        QFETCH(int, matches);
        ResultWindow w(m_context.app, text);
        w.find<QPushButton>(u"modeChip"_s)->click();
        QVERIFY(w.screen->isEditing());
        QCOMPARE(w.find<QLabel>(u"modeLabel"_s)->text(), u"حالت ویرایش"_s);

        typeInto(w.find<QLineEdit>(u"searchField"_s), u"نشانه"_s);
        QVERIFY(!w.screen->isEditing());
        QCOMPARE(w.find<QLabel>(u"modeLabel"_s)->text(), u"حالت مشاهده"_s);
        QCOMPARE(w.screen->search().matches().size(), matches);
        QCOMPARE(w.screen->search().currentMatchIndex(), 0);
        QCOMPARE(w.find<QLabel>(u"matchCounter"_s)->text(), u"1 از %1"_s.arg(matches));
        QVERIFY(w.find<QLabel>(u"matchCounter"_s)->isVisible());

        auto* view = w.find<HighlightedTextView>(u"resultTextView"_s);
        QVERIFY(view->isVisible());
        QTRY_VERIFY(!w.screen->scrollController()->isAnimating());
        const TextMatch first = *w.screen->search().currentMatch();
        const QRectF line = view->lineRectAt(first.start);
        const int offset = view->verticalScrollBar()->value();
        QVERIFY2(line.top() >= offset && line.bottom() <= offset + view->viewport()->height(),
                 qPrintable(u"line %1..%2, view %3..%4"_s.arg(line.top())
                                .arg(line.bottom())
                                .arg(offset)
                                .arg(offset + view->viewport()->height())));
        QCOMPARE(joined(w.screen->textSpans()), text);
    }

    void matchNearTheStartScrollsToTop() {
        ResultWindow w(m_context.app, longText(60, u"نشانه"_s, {0, 50}));
        auto* view = w.find<HighlightedTextView>(u"resultTextView"_s);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        typeInto(w.find<QLineEdit>(u"searchField"_s), u"نشانه"_s);
        QTRY_VERIFY(!w.screen->scrollController()->isAnimating());
        QCOMPARE(view->verticalScrollBar()->value(), 0);
        w.find<QToolButton>(u"previousMatchButton"_s)->click(); // to the last match, near the end
        QTRY_VERIFY(!w.screen->scrollController()->isAnimating());
        QVERIFY(view->verticalScrollBar()->value() <= view->verticalScrollBar()->maximum());
        QVERIFY(view->verticalScrollBar()->value() > 0);
    }

    void navigationWrapsAround() {
        ResultWindow w(m_context.app, u"سیب و سیب و سیب"_s);
        typeInto(w.find<QLineEdit>(u"searchField"_s), u"سیب"_s);
        auto* counter = w.find<QLabel>(u"matchCounter"_s);
        auto* next = w.find<QToolButton>(u"nextMatchButton"_s);
        auto* previous = w.find<QToolButton>(u"previousMatchButton"_s);
        QCOMPARE(counter->text(), u"1 از 3"_s);
        next->click();
        next->click();
        QCOMPARE(counter->text(), u"3 از 3"_s);
        next->click();
        QCOMPARE(counter->text(), u"1 از 3"_s);
        previous->click();
        QCOMPARE(counter->text(), u"3 از 3"_s);
        QCOMPARE(w.screen->textSpans().last().style, RunStyle::CurrentMatch);
        QCOMPARE(m_seams.haptics->light, 4);
    }

    // The arrows after most of the text was deleted in edit mode step over the matches of
    // the text that is left, never past its end.
    void arrowsAfterDeletingMostOfTheText() {
        const QString text = longText(30, u"نشانه"_s, {2, 10, 20, 29});
        ResultWindow w(m_context.app, text);
        typeInto(w.find<QLineEdit>(u"searchField"_s), u"نشانه"_s);
        w.find<QToolButton>(u"previousMatchButton"_s)->click(); // the last match is current
        QCOMPARE(w.screen->search().currentMatchIndex(), 3);

        w.find<QPushButton>(u"modeChip"_s)->click();
        auto* editor = w.find<ResultEditor>(u"resultEditor"_s);
        const QString kept = text.left(text.indexOf(u"نشانه"_s) + 8);
        editor->replaceText(kept);
        QCOMPARE(w.screen->currentText(), kept);
        QVERIFY(w.screen->isEditing());
        for (int i = 0; i < 6; ++i) {
            w.find<QToolButton>(i % 3 ? u"nextMatchButton"_s : u"previousMatchButton"_s)->click();
            QCOMPARE(joined(w.screen->textSpans()), kept);
            for (const TextMatch& m : w.screen->search().matches())
                QVERIFY(m.end() <= kept.size());
            QCOMPARE(w.find<QLabel>(u"matchCounter"_s)->text(), u"1 از 1"_s);
        }
        QVERIFY(w.screen->isEditing()); // the arrows do not leave edit mode

        editor->replaceText(u"کوتاه"_s);
        QVERIFY(!w.find<QLabel>(u"matchCounter"_s)->isVisible());
        w.find<QPushButton>(u"modeChip"_s)->click();
        QCOMPARE(w.screen->textSpans(), plainRuns(u"کوتاه"_s));
        QCOMPARE(w.find<QLabel>(u"characterCount"_s)->text(), u"5"_s);
    }

    void leavingEditModeSearchesAgain() {
        ResultWindow w(m_context.app, longText(40, u"نشانه"_s, {5, 30}));
        typeInto(w.find<QLineEdit>(u"searchField"_s), u"نشانه"_s);
        w.find<QToolButton>(u"nextMatchButton"_s)->click();
        QTRY_VERIFY(!w.screen->scrollController()->isAnimating());
        const QList<TextMatch> before = w.screen->search().matches();

        auto* chip = w.find<QPushButton>(u"modeChip"_s);
        chip->click();
        QCOMPARE(chip->text(), u"مشاهده"_s);
        chip->click();
        QCOMPARE(chip->text(), u"ویرایش"_s);
        QCOMPARE(w.screen->search().matches(), before);
        QCOMPARE(w.screen->search().currentMatchIndex(), 0);
        QCOMPARE(w.find<QLabel>(u"matchCounter"_s)->text(), u"1 از 2"_s);
        QTRY_VERIFY(!w.screen->scrollController()->isAnimating());
        auto* view = w.find<HighlightedTextView>(u"resultTextView"_s);
        const QRectF line = view->lineRectAt(before.first().start);
        const int offset = view->verticalScrollBar()->value();
        QVERIFY(line.top() >= offset && line.bottom() <= offset + view->viewport()->height());
    }

    void editedTextIsUsedExceptForSharing() {
        ResultWindow w(m_context.app, u"متن اول"_s);
        w.find<QPushButton>(u"modeChip"_s)->click();
        w.find<ResultEditor>(u"resultEditor"_s)->replaceText(u"متن\u00a0ویرایش شده\nدوم"_s);
        w.find<QPushButton>(u"modeChip"_s)->click();
        QCOMPARE(w.screen->currentText(), u"متن\u00a0ویرایش شده\nدوم"_s);
        QCOMPARE(w.find<QLabel>(u"wordCount"_s)->text(), u"4"_s);
        QCOMPARE(w.find<QLabel>(u"paragraphCount"_s)->text(), u"2"_s);
        QCOMPARE(w.find<HighlightedTextView>(u"resultTextView"_s)->text(), w.screen->currentText());

        w.find<ActionButton>(u"copyButton"_s)->click();
        QCOMPARE(m_seams.clipboard->text(), w.screen->currentText());
        w.find<ActionButton>(u"shareButton"_s)->click();
        QCOMPARE(m_seams.share->shared, QStringList{u"متن اول"_s});
    }

    // A text with carriage returns: what is painted, what is scrolled to and what the editor
    // gives back all count each break once; copying gives the breaks as they came.
    void lineBreaksOfEveryFormKeepThePositions_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line"); // of "find", from 0
        QTest::newRow("CRLF") << u"line one\r\nline two\r\nfind me here"_s << 2;
        QTest::newRow("CR alone") << u"line one\rline two\rfind me here"_s << 2;
        QTest::newRow("mixed") << u"line one\r\n\r\nline two\nthree\r\nfour find me"_s << 4;
        QTest::newRow("LF") << u"line one\nline two\nfind me here"_s << 2;
        QTest::newRow("CRLF, short lines") << u"a\r\nb\r\nc\r\nd\r\ne\r\nf\r\nfind"_s << 6;
    }
    void lineBreaksOfEveryFormKeepThePositions() {
        QFETCH(QString, text);
        QFETCH(int, line);
        ResultWindow w(m_context.app, text);
        auto* view = w.find<HighlightedTextView>(u"resultTextView"_s);
        typeInto(w.find<QLineEdit>(u"searchField"_s), u"find"_s);
        QCOMPARE(w.screen->search().matches().size(), 1);
        QTRY_VERIFY(!view->isRestyling());

        QString painted;
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().background().style() != Qt::NoBrush)
                    painted += it.fragment().text();
        QCOMPARE(painted, u"find"_s);
        const qsizetype start = w.screen->search().currentMatch()->start;
        QCOMPARE(view->document()->findBlock(int(start)).blockNumber(), line);

        // Unedited, the copy is the text as it came.
        w.find<ActionButton>(u"copyButton"_s)->click();
        QCOMPARE(m_seams.clipboard->text(), text);
        QCOMPARE(w.find<QLabel>(u"characterCount"_s)->text(), QString::number(text.size()));

        // One keystroke in the editor leaves every break where it was.
        w.find<QPushButton>(u"modeChip"_s)->click();
        auto* editor = w.find<ResultEditor>(u"resultEditor"_s);
        editor->moveCursor(QTextCursor::End);
        typeInto(editor, u"!"_s);
        w.find<QPushButton>(u"modeChip"_s)->click();
        QCOMPARE(w.screen->currentText(), line_endings::toLineFeeds(text) + u"!"_s);
        QCOMPARE(w.screen->search().matches().size(), 1);
        QCOMPARE(w.screen->search().currentMatch()->start, start);
        w.find<ActionButton>(u"copyButton"_s)->click();
        QString expected = line_endings::toLineFeeds(text) + u"!"_s;
        if (text.contains(u"\r\n"_s))
            expected.replace(u"\n"_s, u"\r\n"_s);
        QCOMPARE(m_seams.clipboard->text(), expected);
        w.find<ActionButton>(u"shareButton"_s)->click();
        QCOMPARE(m_seams.share->shared, QStringList{text});
    }

    void blankQueryIsNoSearchButEndsEditMode() {
        ResultWindow w(m_context.app, u"یک دو سه"_s);
        typeInto(w.find<QLineEdit>(u"searchField"_s), u"دو"_s);
        QVERIFY(w.find<QLabel>(u"matchCounter"_s)->isVisible());
        w.find<QLineEdit>(u"searchField"_s)->clear();
        QVERIFY(!w.find<QLabel>(u"matchCounter"_s)->isVisible());
        QCOMPARE(w.screen->textSpans(), plainRuns(u"یک دو سه"_s));

        w.find<QPushButton>(u"modeChip"_s)->click();
        typeInto(w.find<QLineEdit>(u"searchField"_s), u"   "_s);
        QVERIFY(!w.screen->isEditing());
        QVERIFY(!w.screen->search().isSearching());
        QVERIFY(!w.find<QLabel>(u"matchCounter"_s)->isVisible());
        QVERIFY(!w.find<QToolButton>(u"nextMatchButton"_s)->isVisible());
    }

    void copyAndShare() {
        ResultWindow w(m_context.app, QString());
        w.find<ActionButton>(u"shareButton"_s)->click();
        QVERIFY(m_seams.share->shared.isEmpty());
        QCOMPARE(m_seams.haptics->light, 1);
        QCOMPARE(Notices::instance().current(), NoticeHandle(0)); // sharing nothing shows nothing

        m_seams.clipboard->setText(u"old"_s);
        w.find<ActionButton>(u"copyButton"_s)->click();
        QCOMPARE(m_seams.clipboard->text(), QString());
        QCOMPARE(m_seams.haptics->medium, 1);
        QVERIFY(Notices::instance().currentNotice());
        QCOMPARE(Notices::instance().currentNotice()->message, u"متن کپی شد"_s);
        QCOMPARE(Notices::instance().currentNotice()->duration, 2000ms);
    }

    // The text shown, edits and all, saved where the save dialog says: with the extension of
    // the chosen filter added when the name has none of ours, in the format the name then has.
    void savesShownText_data() {
        QTest::addColumn<QString>("chosenName");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("savedName");
        QTest::newRow("Word by its filter") << u"نتیجه"_s << 0 << u"نتیجه.docx"_s;
        QTest::newRow("OpenDocument by its filter") << u"نتیجه"_s << 1 << u"نتیجه.odt"_s;
        QTest::newRow("text by its filter") << u"نتیجه"_s << 2 << u"نتیجه.txt"_s;
        QTest::newRow("text by its name, the Word filter chosen") << u"نتیجه.txt"_s << 0 << u"نتیجه.txt"_s;
    }
    void savesShownText() {
        QFETCH(QString, chosenName);
        QFETCH(int, filter);
        QFETCH(QString, savedName);
        QDir folder(
            QDir::current().absoluteFilePath(u"saved-%1"_s.arg(QString::fromUtf8(QTest::currentDataTag()))));
        QVERIFY(folder.removeRecursively());
        QVERIFY(QDir().mkpath(folder.path()));
        m_picker->saveTarget = SaveTarget{folder.filePath(chosenName), savedDocumentFilters().at(filter)};
        ResultWindow w(m_context.app, u"متن اول"_s);
        w.find<QPushButton>(u"modeChip"_s)->click();
        w.find<ResultEditor>(u"resultEditor"_s)->replaceText(u"متن ویرایش شده\nخط دوم با Qt"_s);

        w.find<QToolButton>(u"saveButton"_s)->click();
        QCOMPARE(m_picker->saveOpened, 1);
        QCOMPARE(m_picker->askedFilters, savedDocumentFilters());
        QCOMPARE(m_picker->askedFolder, *m_documents->path());
        QCOMPARE(m_picker->askedName, u"متن.docx"_s);
        QTRY_VERIFY(QFileInfo::exists(folder.filePath(savedName)));
        QCOMPARE(folder.entryList(QDir::Files), QStringList{savedName});
        QCOMPARE(Notices::instance().currentNotice()->message, u"فایل ذخیره شد"_s);

        QFile saved(folder.filePath(savedName));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const auto format = savedDocumentFormatOfName(savedName).value();
        if (format == SavedDocumentFormat::PlainText)
            QCOMPARE(QString::fromUtf8(saved.readAll()), u"متن ویرایش شده\nخط دوم با Qt"_s);
        else
            QVERIFY(
                saved.readAll().startsWith("PK")); // the zip container; its content is read back elsewhere
    }

    // A file that cannot be written is said so, in Persian, and the screen keeps its text and
    // its mode for another try; a cancelled dialog writes nothing and says nothing.
    void keepsTextWhenFileCannotBeWritten() {
        m_picker->saveTarget = SaveTarget{QDir::current().absoluteFilePath(u"no-such-folder/متن.docx"_s),
                                          savedDocumentFilters().first()};
        ResultWindow w(m_context.app, u"متن اول"_s);
        w.find<QPushButton>(u"modeChip"_s)->click();
        w.find<ResultEditor>(u"resultEditor"_s)->replaceText(u"متن ویرایش شده"_s);
        w.find<QToolButton>(u"saveButton"_s)->click();
        QTRY_VERIFY(Notices::instance().currentNotice());
        QCOMPARE(Notices::instance().currentNotice()->message,
                 u"فایل ذخیره نشد؛ جای دیگری را برای ذخیره انتخاب کنید"_s);
        QVERIFY(w.screen->isEditing());
        QCOMPARE(w.screen->currentText(), u"متن ویرایش شده"_s);
        QCOMPARE(w.find<ResultEditor>(u"resultEditor"_s)->toPlainText(), u"متن ویرایش شده"_s);

        Notices::instance().clear();
        m_picker->saveTarget.reset();
        QTest::keySequence(&w.window, QKeySequence::Save);
        QCOMPARE(m_picker->saveOpened, 2);
        QCoreApplication::processEvents();
        QCOMPARE(Notices::instance().current(), NoticeHandle(0));
        w.find<QToolButton>(u"saveButton"_s)->click(); // the cancelled dialog let go
        QCOMPARE(m_picker->saveOpened, 3);
    }

    void copyNoticeWaitsForTheVisibleOne() {
        ResultWindow w(m_context.app, u"متن"_s);
        const NoticeHandle earlier =
            Notices::instance().show(Notice{.message = u"پیام دیگر"_s, .duration = 4s});
        w.find<ActionButton>(u"copyButton"_s)->click();
        QCOMPARE(Notices::instance().current(), earlier);
        QCOMPARE(Notices::instance().waitingCount(), 1);
        m_timers.advance(4s);
        QCOMPARE(Notices::instance().currentNotice()->message, u"متن کپی شد"_s);
        m_timers.advance(2s);
        QCOMPARE(Notices::instance().current(), NoticeHandle(0));
    }

    void backArrowClosesTheScreen() {
        ResultWindow w(m_context.app, u"متن"_s);
        QCOMPARE(w.navigator->depth(), 2);
        w.find<QToolButton>(u"backButton"_s)->click();
        QCOMPARE(m_seams.haptics->light, 1);
        QCOMPARE(w.navigator->depth(), 1);
        QTRY_VERIFY(w.screen.isNull());
    }

    void promotionBanner_data() {
        QTest::addColumn<QJsonValue>("title");
        QTest::addColumn<QJsonValue>("subtitle");
        QTest::addColumn<QJsonValue>("url");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("opened");
        const QJsonValue title(u"تبدیل PDF به ورد"_s);
        const QJsonValue subtitle(u"بدون بهم ریختگی متن فارسی"_s);
        const QJsonValue url(u"https://example.test/pdf?ref=app"_s);
        const QJsonValue absent(QJsonValue::Undefined);
        QTest::newRow("all three texts") << title << subtitle << url << true << true;
        QTest::newRow("title absent") << absent << subtitle << url << false << false;
        QTest::newRow("url absent") << title << subtitle << absent << false << false;
        QTest::newRow("subtitle a number") << title << QJsonValue(3) << url << false << false;
        QTest::newRow("title null") << QJsonValue(QJsonValue::Null) << subtitle << url << false << false;
        QTest::newRow("address not on the web")
            << title << subtitle << QJsonValue(u"file:///etc/passwd"_s) << true << false;
    }

    void promotionBanner() {
        QFETCH(QJsonValue, title);
        QFETCH(QJsonValue, subtitle);
        QFETCH(QJsonValue, url);
        QFETCH(bool, shown);
        QFETCH(bool, opened);
        auto& session = m_context.app.session();
        if (!title.isUndefined())
            session.set(keys::session::ConvertPageAdsTitle, title);
        if (!subtitle.isUndefined())
            session.set(keys::session::ConvertPageAdsSubtitle, subtitle);
        if (!url.isUndefined())
            session.set(keys::session::ConvertPageAdsUrl, url);

        ResultWindow w(m_context.app, u"متن"_s);
        auto* banner = w.find<QWidget>(u"promotionBanner"_s);
        QCOMPARE(banner->isVisible(), shown);
        if (!shown)
            return;
        QVERIFY(banner->height() >= 100);
        QCOMPARE(w.find<ClampedTextLabel>(u"promotionTitle"_s)->text(), title.toString());
        QCOMPARE(w.find<ClampedTextLabel>(u"promotionSubtitle"_s)->text(), subtitle.toString());
        w.find<QPushButton>(u"promotionButton"_s)->click();
        if (opened) {
            QCOMPARE(m_seams.launcher->launches.size(), 1);
            QCOMPARE(m_seams.launcher->launches.first().url, QUrl(url.toString()));
            QCOMPARE(m_seams.launcher->launches.first().mode, LaunchMode::InAppBrowserView);
        } else {
            QVERIFY(m_seams.launcher->launches.isEmpty());
        }
    }

    void bannerTextsAreClamped() {
        ClampedTextLabel label(2);
        label.resize(120, 200);
        label.setText(u"یک عنوان بسیار بلند که در دو سطر جا نمی\u200cشود و باید با سه نقطه کوتاه شود تا "
                      "از دو سطر بیشتر نشود"_s);
        const QStringList lines = label.shownLines();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.last().endsWith(QChar(0x2026)));
        QCOMPARE(label.heightForWidth(120), 2 * QFontMetrics(label.font()).lineSpacing());
    }

    void actionButtonWidths_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::newRow("phone width") << 400;
        QTest::newRow("default width") << 480;
        QTest::newRow("narrow") << 260;
    }

    void actionButtonWidths() {
        QFETCH(int, windowWidth);
        ResultWindow w(m_context.app, u"متن"_s, QSize(windowWidth, 760));
        auto* row = w.find<QWidget>(u"actionsRow"_s);
        const int expected = (row->width() - 24) / 3;
        for (const QString& name : {u"copyButton"_s, u"translateButton"_s, u"shareButton"_s}) {
            auto* button = w.find<ActionButton>(name);
            QCOMPARE(button->width(), expected);
            QCOMPARE(button->height(), 48);
            QVERIFY(button->labelPixelSize() >= 12 && button->labelPixelSize() <= 14);
            QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        }
        auto* share = w.find<ActionButton>(u"shareButton"_s);
        if (windowWidth <= 260) {
            QCOMPARE(share->labelPixelSize(), 12);
            QVERIFY(share->shownLabel().endsWith(QChar(0x2026)));
        } else {
            QCOMPARE(share->shownLabel(), u"اشتراک گذاری"_s);
        }
    }

    void fadesInAtOpening() {
        OCRResultScreen screen(m_context.app, u"متن"_s);
        QCOMPARE(screen.contentOpacity(), 0.0);
        screen.show();
        QTRY_COMPARE(screen.contentOpacity(), 1.0);
    }

    void screenshots() {
        auto& session = m_context.app.session();
        session.set(keys::session::ConvertPageAdsTitle, u"تبدیل PDF و عکس به ورد"_s);
        session.set(keys::session::ConvertPageAdsSubtitle, u"متن فارسی را بدون بهم ریختگی تبدیل کنید"_s);
        session.set(keys::session::ConvertPageAdsUrl, u"https://example.test/"_s);
        const QString text = u"سلام. این متن از روی یک تصویر خوانده شده است و در این صفحه نمایش داده "
                             "می\u200cشود. کاربر می\u200cتواند متن را جستجو کند، ویرایش کند، کپی کند یا "
                             "ترجمه کند.\nدر جستجو همه موارد متن پیدا می\u200cشوند و مورد جاری با رنگ پررنگ "
                             "نشان داده می\u200cشود. Search works in English text too: Text, TEXT.\n"
                             "پاراگراف سوم متن برای نمایش آرایش کامل و تراز دو طرفه است."_s;
        ResultWindow w(m_context.app, text);
        QTRY_COMPARE(w.screen->contentOpacity(), 1.0);
        typeInto(w.find<QLineEdit>(u"searchField"_s), u"متن"_s);
        w.find<QToolButton>(u"nextMatchButton"_s)->click();
        QTRY_VERIFY(!w.screen->scrollController()->isAnimating());
        QTRY_VERIFY(!w.find<HighlightedTextView>(u"resultTextView"_s)->isRestyling());
        savePng(w.window, u"result_view_mode.png"_s);

        w.find<QPushButton>(u"modeChip"_s)->click();
        savePng(w.window, u"result_edit_mode.png"_s);
    }

private:
    PlatformSeams m_seams;
    TestContext m_context;
    std::shared_ptr<GivenFilePicker> m_picker = std::make_shared<GivenFilePicker>();
    std::shared_ptr<FolderDocuments> m_documents =
        std::make_shared<FolderDocuments>(QDir::current().absoluteFilePath(u"documents"_s));
    ManualTimerSource m_timers;
};

SCANVO_TEST_MAIN(TestOcrResultScreen)
#include "tst_ocr_result_screen.moc"
