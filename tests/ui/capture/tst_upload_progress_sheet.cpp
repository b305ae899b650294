#include "core/capture/upload_conversion_run.h"
#include "core/capture/upload_texts.h"
#include "core/session/session_keys.h"
#include "ui/capture/upload_progress_sheet.h"
#include "ui/result/ocr_result_screen.h"
#include "ui/toolkit/app_button.h"
#include "ui/toolkit/navigator.h"

#include "core/capture/capture_test_support.h"
#include "support/test_main.h"

#include <QLabel>
#include <QProgressBar>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;
namespace texts = scanvo::upload_texts;

namespace {

const auto uploaded = ScriptedAnswer::json(200, R"({"message":"stored-17.png"})");
const auto recognised = ScriptedAnswer::json(200, R"({"Status":"سلام دنیا"})");

// The page under the sheet, a navigator around both and the gateway environment.
struct Harness {
    explicit Harness(const QString& documents = {})
        : env(documents) {
        navigator.resize(480, 760);
        navigator.push(home);
        navigator.show();
    }
    void open(const QByteArray& bytes = pngBytes(QSize(64, 48)), const QString& name = u"scan.jpg"_s) {
        sheet =
            UploadProgressSheet::open(env.app(), &navigator, bytes, name, home, [this] { ++closedCount; });
    }
    const UploadRunState& state() const { return sheet->run()->state(); }
    QString status() const { return sheet->findChild<QLabel*>(u"statusMessage"_s)->text(); }
    QLabel* title() const { return sheet->findChild<QLabel*>(u"sheetTitle"_s); }
    AppButton* button(const QString& name) const { return sheet->findChild<AppButton*>(name); }
    bool shown(const QString& name) const { return sheet->findChild<QWidget*>(name)->isVisibleTo(sheet); }
    QStringList shownButtons() const {
        QStringList names;
        for (const QString& name :
             {u"cancelButton"_s, u"startButton"_s, u"closeRaisedButton"_s, u"closeFlatButton"_s})
            if (shown(name))
                names << name + u": "_s + button(name)->text();
        return names;
    }
    QString resultText() const {
        auto* screen = qobject_cast<OCRResultScreen*>(navigator.top());
        if (!screen && navigator.top())
            screen = navigator.top()->findChild<OCRResultScreen*>();
        return screen ? screen->resultText() : QString();
    }

    GatewayEnvironment env;
    Navigator navigator;
    QPointer<QWidget> home = new QWidget;
    QPointer<UploadProgressSheet> sheet;
    int closedCount = 0;
};

} // namespace

class TestUploadProgressSheet : public QObject {
    Q_OBJECT
private slots:
    void showsTheUploadFirst() {
        Harness h;
        h.env.script(ScriptedAnswer::noAnswer(), recognised);
        h.open(pngBytes(QSize(32, 32)), u"page.jpg"_s);
        QCOMPARE(h.status(), texts::uploadingStart);
        QCOMPARE(h.title()->text(), u"درحال آپلود: page.jpg"_s);
        QVERIFY(h.shown(u"uploadProgressBar"_s));
        QVERIFY(!h.shown(u"convertingIndicator"_s));
        QCOMPARE(h.shownButtons(), QStringList{u"cancelButton: لغو آپلود"_s});
        h.sheet->run()->uploadProgressed(456, 1000);
        QCOMPARE(h.status(), u"درحال آپلود: 46٪"_s);
        QCOMPARE(h.sheet->findChild<QProgressBar*>()->value(), 456);
    }

    void cutsALongTitleWithAnEllipsis() {
        Harness h;
        h.env.script(ScriptedAnswer::noAnswer(), recognised);
        const QString name = QString(200, u'a') + u".jpg"_s;
        h.open(pngBytes(QSize(8, 8)), name);
        QTRY_VERIFY(h.title()->width() > 0 && h.title()->text().endsWith(u'…'));
        QVERIFY(h.title()->text().startsWith(u"درحال آپلود: "_s));
        QVERIFY(h.title()->fontMetrics().horizontalAdvance(h.title()->text()) <= h.title()->width());
    }

    // A file name and a reason phrase that look like markup are shown as the characters they
    // are, never drawn as HTML.
    void namesAndReasonsAreShownAsPlainText() {
        Harness h;
        ScriptedAnswer refused = ScriptedAnswer::json(204, {});
        refused.reason = "<h1>No</h1> Content";
        h.env.script(refused, recognised);
        h.open(pngBytes(QSize(8, 8)), u"<b>x</b>"_s);
        QCOMPARE(h.title()->text(), u"درحال آپلود: <b>x</b>"_s);
        QCOMPARE(h.title()->textFormat(), Qt::PlainText);
        QTRY_VERIFY_WITH_TIMEOUT(h.state().isCompleted, 10000);
        QCOMPARE(h.status(), u"خطا در آپلود فایل: 204 - <h1>No</h1> Content"_s);
        auto* status = h.sheet->findChild<QLabel*>(u"statusMessage"_s);
        QCOMPARE(status->textFormat(), Qt::PlainText);
        // Drawn as HTML the heading would make the line far taller than one line of text.
        QVERIFY(status->heightForWidth(2000) < 2 * status->fontMetrics().height());
    }

    void showsTheConversionWithItsSpinner() {
        Harness h;
        h.env.script(uploaded, ScriptedAnswer::noAnswer());
        h.open();
        QTRY_VERIFY_WITH_TIMEOUT(h.state().isConverting, 10000);
        QCOMPARE(h.title()->text(), u"درحال تبدیل"_s);
        QCOMPARE(h.status(), texts::pleaseWait);
        QVERIFY(h.shown(u"convertingIndicator"_s));
        QVERIFY(!h.shown(u"uploadProgressBar"_s));
        QVERIFY(h.sheet->findChild<QWidget*>(u"convertingIndicator"_s)->findChild<QLabel*>()->text() ==
                u"در حال پردازش و استخراج متن"_s);
        QCOMPARE(h.shownButtons(), QStringList{u"cancelButton: لغو تبدیل"_s});
    }

    void showsAFailureWithRetryAndClose() {
        Harness h;
        h.env.script(uploaded, ScriptedAnswer::json(500, R"({"Status":"x"})"));
        h.open();
        QTRY_VERIFY_WITH_TIMEOUT(h.state().isCompleted, 10000);
        QCOMPARE(h.title()->text(), u"عملیات ناموفق بود"_s);
        QCOMPARE(h.status(), texts::convertBadResponse);
        QVERIFY(h.shown(u"errorIcon"_s));
        QVERIFY(!h.shown(u"successIcon"_s));
        QCOMPARE(h.shownButtons(), (QStringList{u"startButton: تلاش مجدد"_s, u"closeFlatButton: بستن"_s}));
        // "بستن" takes the sheet away, back to the page under it.
        h.button(u"closeFlatButton"_s)->click();
        QTRY_COMPARE(h.closedCount, 1);
        QTRY_COMPARE(h.navigator.top(), h.home.data());
        QTRY_VERIFY(!h.sheet);
    }

    void givesWayToTheResultScreen() {
        Harness h;
        h.env.script(uploaded, recognised);
        h.open();
        QTRY_COMPARE_WITH_TIMEOUT(h.resultText(), u"سلام دنیا"_s, 10000);
        QTRY_COMPARE(h.closedCount, 1);
        QTRY_VERIFY(!h.sheet);
        // The result screen took the sheet's place over the page that was under it.
        QCOMPARE(h.navigator.depth(), 2);
        QCOMPARE(h.navigator.routeAt(0), h.home.data());
        QVERIFY(h.env.has(keys::secure::LastConversionTime));
        QCOMPARE(h.env.records().size(), 1);
        QVERIFY(h.navigator.back());
        QTRY_COMPARE(h.navigator.top(), h.home.data());
    }

    void showsTheTextEvenWhenTheRecordCannotBeWritten() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(u"file"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Harness h(dir.filePath(u"file/Documents"_s));
        h.env.script(uploaded, recognised);
        h.open();
        QTRY_COMPARE_WITH_TIMEOUT(h.resultText(), u"سلام دنیا"_s, 10000);
        QVERIFY(h.env.has(keys::secure::LastConversionTime));
    }

    void cancelsWithItsButtonAndRetries() {
        Harness h;
        ScriptedAnswer stalled = uploaded;
        stalled.stallBody = true;
        h.env.server.enqueue(stalled);
        h.open(QByteArray(24 * 1024 * 1024, 'x'));
        QTRY_VERIFY_WITH_TIMEOUT(h.env.server.startedCount() >= 1, 10000);
        const CancelToken first = h.sheet->run()->uploadCancelToken();
        h.button(u"cancelButton"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(h.state().isCompleted, 10000);
        QCOMPARE(h.status(), texts::uploadCancelled);
        QCOMPARE(h.title()->text(), u"عملیات ناموفق بود"_s);
        QCOMPARE(h.shownButtons(), (QStringList{u"startButton: تلاش مجدد"_s, u"closeFlatButton: بستن"_s}));

        h.env.script(uploaded, recognised);
        h.button(u"startButton"_s)->click();
        QVERIFY(!(h.sheet->run()->uploadCancelToken() == first));
        QCOMPARE(h.shownButtons(), QStringList{u"cancelButton: لغو آپلود"_s});
        QTRY_COMPARE_WITH_TIMEOUT(h.resultText(), u"سلام دنیا"_s, 30000);
    }

    void refusesDismissal() {
        Harness h;
        h.env.script(uploaded, ScriptedAnswer::noAnswer());
        h.open();
        QTRY_VERIFY_WITH_TIMEOUT(h.state().isConverting, 10000);
        QVERIFY(!h.navigator.back());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &h.navigator,
                        Qt::Key_Escape);
        // A tap on the scrim, above the sheet.
        QWidget* scrim = h.sheet->parentWidget();
        QTest::mouseClick(scrim, Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
        QVERIFY(h.sheet);
        QCOMPARE(h.closedCount, 0);
        QCOMPARE(h.navigator.depth(), 2);
        QVERIFY(h.state().isConverting);
    }

    void goingAwayCancelsWhatRuns() {
        Harness h;
        h.env.script(uploaded, ScriptedAnswer::noAnswer());
        h.open();
        QTRY_VERIFY_WITH_TIMEOUT(h.state().isConverting && h.env.server.startedCount() == 2, 10000);
        const CancelToken convert = h.sheet->run()->convertCancelToken();
        // The window closing under the sheet takes its route away.
        QVERIFY(h.navigator.close(h.sheet));
        QTRY_VERIFY(!h.sheet);
        QCOMPARE(convert.reason(), texts::convertDisposeReason);
        QCoreApplication::processEvents();
        QCOMPARE(h.navigator.top(), h.home.data());
        QVERIFY(!h.env.has(keys::secure::LastConversionTime));
    }
};

SCANVO_TEST_MAIN(TestUploadProgressSheet)
#include "tst_upload_progress_sheet.moc"
