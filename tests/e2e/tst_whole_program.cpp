// The whole program as a user meets it: the real RaznuScanvo of the build tree under Xvfb
// against the real scanvo-gateway on loopback, driven through its window with the X server's
// own input. Every screen on the way is saved under <build>/screenshots/e2e/.

#include "program_run.h"
#include "support/gateway_process.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using scanvo::test::fileBytes;
using scanvo::test::GatewayData;
using scanvo::test::GatewayProcess;
using scanvo::test::leaveThroughExitDialog;
using scanvo::test::ProgramRun;
using scanvo::test::ShownItem;
using scanvo::test::ShownWidget;
using scanvo::test::startAgainst;

namespace {

constexpr int kStartupMs = 60000; // fetch, the splash screen's 3-second pause, a slow machine

// Labels whose text has no room in their box, by name and text, for a message.
QString labelsCut(const QList<ShownWidget>& widgets) {
    QStringList cut;
    for (const ShownWidget& widget : widgets) {
        if (!widget.textFits)
            cut.append(widget.name + u": "_s + widget.text);
    }
    return cut.join(u"; "_s);
}

// Whether the process has a file whose name contains `part` mapped.
bool maps(const QProcess& process, const QString& part) {
    return fileBytes(u"/proc/%1/maps"_s.arg(process.processId())).contains(part.toUtf8());
}

// Pixels of the unread dot's red (#F44336 or near it) inside `area` of `picture`.
int redPixels(const QImage& picture, const QRect& area) {
    int count = 0;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 90 && c.blue() < 90)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestWholeProgram : public QObject {
    Q_OBJECT

private slots:
    void firstStartConvertsAPictureOfPersianText();
    void aConversionByKeyboardAlone();
    void maintenanceShowsItsMessageAndRetryWorksOnceTheGatewayIsBack();
    void aSecondStartEndsAtOnce();
    void aPickedPdfLoadsTheDocumentsModuleOnlyThen();
    void leavingEndsWithZeroAndKeepsTheWrites_data();
    void leavingEndsWithZeroAndKeepsTheWrites();

private:
    bool startGateway(GatewayProcess& gateway, const QJsonObject& answerChanges = {},
                      const QJsonObject& config = {}, const QStringList& arguments = {});
    QRect inWindow(ProgramRun& run, const QRect& screenRect);
    QString pageInView(ProgramRun& run);
    QString resultText(ProgramRun& run);
    // Presses Tab until `name` holds the keyboard focus (true) or the focus went round.
    bool tabTo(ProgramRun& run, const QString& name);

    // The pages of the four tabs, by name.
    const QStringList kPages = {u"homePage"_s, u"servicesPage"_s, u"OcrRecordsPage"_s, u"ProfilePage"_s};

    std::unique_ptr<GatewayData> m_data;
};

bool TestWholeProgram::startGateway(GatewayProcess& gateway, const QJsonObject& answerChanges,
                                    const QJsonObject& config, const QStringList& arguments) {
    GatewayProcess::Options options;
    options.keepLog = false;
    options.config = config;
    options.arguments = arguments;
    if (!answerChanges.isEmpty()) {
        m_data = std::make_unique<GatewayData>(answerChanges);
        options.dataDir = m_data->path();
    }
    return gateway.start(options);
}

QRect TestWholeProgram::inWindow(ProgramRun& run, const QRect& screenRect) {
    const auto window = run.find(u"engineView"_s);
    return window ? screenRect.translated(-window->rect.topLeft()) : screenRect;
}

QString TestWholeProgram::pageInView(ProgramRun& run) {
    for (const QString& page : kPages) {
        if (run.find(page))
            return page;
    }
    return {};
}

QString TestWholeProgram::resultText(ProgramRun& run) {
    const auto view = run.find(u"resultTextView"_s);
    return view ? view->text : QString();
}

bool TestWholeProgram::tabTo(ProgramRun& run, const QString& name) {
    for (int presses = 0; presses < 60; ++presses) {
        const auto widget = run.find(name);
        if (widget && widget->focus)
            return true;
        run.key(u"Tab"_s);
    }
    const auto widget = run.find(name);
    return widget && widget->focus;
}

void TestWholeProgram::aConversionByKeyboardAlone() {
    GatewayProcess gateway;
    QVERIFY2(startGateway(gateway), qPrintable(gateway.errorString()));
    ProgramRun run;
    run.setPickedImage(scanvo::test::fixture(u"ocr/clean-naskh.png"_s));
    QVERIFY2(startAgainst(run, gateway), qPrintable(run.error()));
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"homePage"_s).has_value(), kStartupMs);
    run.pointAt(*run.find(u"mainMenu"_s));

    // Escape closes the first-use help; Tab and Enter pick the picture.
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"imageSliderDialog"_s).has_value(), 20000);
    run.key(u"Escape"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!run.find(u"imageSliderDialog"_s).has_value(), 10000);
    QVERIFY(tabTo(run, u"pickCard"_s));
    run.key(u"Return"_s);

    // The crop page: Tab reaches its confirm button, Enter starts the conversion.
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"startConversionButton"_s).has_value(), 20000);
    QVERIFY(tabTo(run, u"startConversionButton"_s));
    run.key(u"Return"_s);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"ocrResultScreen"_s).has_value(), 120000);
    QTRY_VERIFY_WITH_TIMEOUT(!resultText(run).isEmpty(), 10000);

    // The result screen's copy button by the keyboard puts the whole text on the clipboard.
    QVERIFY(tabTo(run, u"copyButton"_s));
    run.key(u"Return"_s);
    QTRY_COMPARE_WITH_TIMEOUT(run.clipboardText(), resultText(run), 10000);

    // Escape goes back; on the bar, Tab and Enter open the history tab with the record.
    run.key(u"Escape"_s);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"homePage"_s).has_value() && !run.find(u"ocrResultScreen"_s), 10000);
    QVERIFY(tabTo(run, u"mainMenuTab2"_s));
    run.key(u"Return"_s);
    QTRY_VERIFY_WITH_TIMEOUT(pageInView(run) == kPages[2], 10000);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"historyList"_s) && run.find(u"historyList"_s)->items.size() == 1,
                             20000);
}

void TestWholeProgram::firstStartConvertsAPictureOfPersianText() {
    GatewayProcess gateway;
    QVERIFY2(startGateway(gateway), qPrintable(gateway.errorString()));
    ProgramRun run;
    run.setPickedImage(scanvo::test::fixture(u"ocr/clean-naskh.png"_s));
    QVERIFY2(startAgainst(run, gateway), qPrintable(run.error()));

    // The splash screen first, with its caption and the maker's link.
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"splashScreen"_s).has_value(), 20000);
    QVERIFY(run.findText(u"رازنو | Raznu"_s).has_value());
    QVERIFY(run.findText(u"از ابتدا تا لبخند رضایت با شما هستیم"_s).has_value());
    QVERIFY(!run.screenshot(u"01-splash"_s).isNull());
    QCOMPARE(labelsCut(run.widgets()), QString());

    // Then the main menu on its home tab, the first-use help over it; the splash screen is
    // gone for good.
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"homePage"_s).has_value(), kStartupMs);
    QVERIFY(!run.find(u"splashScreen"_s).has_value());
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"imageSliderDialog"_s).has_value(), 20000);
    QVERIFY(!run.screenshot(u"02-help"_s).isNull());
    run.click(u"closeSlider"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!run.find(u"imageSliderDialog"_s).has_value(), 10000);

    const QList<ShownWidget> tabs = {*run.find(u"mainMenuTab0"_s), *run.find(u"mainMenuTab1"_s),
                                     *run.find(u"mainMenuTab2"_s), *run.find(u"mainMenuTab3"_s)};
    QCOMPARE(tabs[0].accessibleName, u"Home"_s);
    QCOMPARE(tabs[3].accessibleName, u"ProfileSetting"_s);
    // Right to left: the first tab is the rightmost.
    QVERIFY(tabs[0].rect.left() > tabs[1].rect.left());
    QVERIFY(tabs[2].rect.left() > tabs[3].rect.left());

    // The gateway's two news items are unread: the fourth tab carries the red dot, drawn on
    // the screen, and no other tab does.
    QTRY_VERIFY_WITH_TIMEOUT(redPixels(run.screenshot(u"03-home"_s), inWindow(run, tabs[3].rect)) > 20,
                             10000);
    const QImage home = run.screenshot(u"03-home"_s);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(redPixels(home, inWindow(run, tabs[i].rect)), 0);
    QCOMPARE(labelsCut(run.widgets()), QString());

    // Pick the picture (the picker's seam hands over the committed page), confirm the crop.
    run.click(u"pickCard"_s);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"startConversionButton"_s).has_value(), 20000);
    QVERIFY(run.find(u"cropControl"_s).has_value());
    QVERIFY(!run.screenshot(u"08-crop"_s).isNull());
    QCOMPARE(labelsCut(run.widgets()), QString());
    run.click(u"startConversionButton"_s);

    // The sheet uploads and converts; its picture is taken while it is on screen.
    QTRY_VERIFY_WITH_TIMEOUT(
        run.find(u"sheetTitle"_s).has_value() || run.find(u"ocrResultScreen"_s).has_value(), 30000);
    if (run.find(u"sheetTitle"_s))
        QVERIFY(!run.screenshot(u"09-sheet"_s).isNull());

    // The recognised text on the result screen: most of the page's words are there.
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"ocrResultScreen"_s).has_value(), 120000);
    QTRY_VERIFY_WITH_TIMEOUT(!resultText(run).isEmpty(), 10000);
    const QString recognised = resultText(run);
    const QStringList expected = QString::fromUtf8(fileBytes(scanvo::test::fixture(u"ocr/clean-naskh.txt"_s)))
                                     .split(u' ', Qt::SkipEmptyParts);
    int found = 0;
    for (const QString& word : expected)
        found += recognised.contains(word.trimmed()) ? 1 : 0;
    QVERIFY2(found * 2 > expected.size(), qPrintable(recognised));
    QVERIFY(!run.screenshot(u"10-result"_s).isNull());
    QCOMPARE(labelsCut(run.widgets()), QString());

    // Ctrl+A, Ctrl+C on the text: the clipboard holds what was selected.
    run.click(*run.find(u"resultTextView"_s));
    run.key(u"ctrl+a"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!run.find(u"resultTextView"_s)->selectedText.isEmpty(), 10000);
    QString selected = run.find(u"resultTextView"_s)->selectedText;
    selected.replace(QChar(0x2029), u'\n');
    run.key(u"ctrl+c"_s);
    QTRY_COMPARE_WITH_TIMEOUT(run.clipboardText(), selected, 10000);
    QVERIFY(selected.contains(expected.first()));

    // Back (Escape) to the main menu.
    run.key(u"Escape"_s);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"mainMenu"_s).has_value() && !run.find(u"ocrResultScreen"_s), 10000);
    QCOMPARE(run.process().state(), QProcess::Running);

    // The gateway's delay since that conversion shows on the home tab at once, counting down,
    // and the covered card starts nothing: no sheet, so no error on one.
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"cooldownOverlay"_s).has_value(), 10000);
    const auto secondsLeft = [&run]() -> int {
        const auto countdown = run.find(u"countdown"_s);
        if (!countdown)
            return -1;
        static const QRegularExpression number(u"تا تبدیل بعدی (\\d+) ثانیه صبر کنید"_s);
        const QRegularExpressionMatch match = number.match(countdown->text);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(secondsLeft() > 0, 10000);
    const int firstSeen = secondsLeft();
    QVERIFY2(firstSeen <= 30, qPrintable(QString::number(firstSeen)));
    QVERIFY(!run.screenshot(u"10b-cooldown"_s).isNull());
    // A corner of the card, away from the overlay's link in its middle.
    const QRect card = run.find(u"pickCard"_s)->rect;
    run.clickAt(QRect(card.right() - 14, card.top() + 6, 4, 4));
    QTRY_VERIFY_WITH_TIMEOUT(secondsLeft() > 0 && secondsLeft() < firstSeen, 10000);
    QVERIFY(!run.find(u"startConversionButton"_s).has_value());
    QVERIFY(!run.find(u"sheetTitle"_s).has_value());
    QVERIFY(!run.find(u"statusMessage"_s).has_value());

    // The conversion is on the history tab: today's date label and its thumbnail.
    run.click(tabs[2]);
    QTRY_VERIFY_WITH_TIMEOUT(pageInView(run) == kPages[2], 10000);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"historyList"_s) && run.find(u"historyList"_s)->items.size() == 1,
                             20000);
    const ShownItem record = run.find(u"historyList"_s)->items.first();
    QVERIFY2(record.texts.contains(u"امروز"_s), qPrintable(record.texts.join(u" | "_s)));
    QVERIFY(record.picture);
    QVERIFY(!run.screenshot(u"11-history"_s).isNull());
    QCOMPARE(labelsCut(run.widgets()), QString());
    // Opened again, it shows the same text on the result screen.
    run.clickAt(record.rect);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"ocrResultScreen"_s).has_value(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(resultText(run), recognised, 10000);
    QVERIFY(!run.screenshot(u"12-history-opened"_s).isNull());
    run.key(u"Escape"_s);
    QTRY_VERIFY_WITH_TIMEOUT(pageInView(run) == kPages[2], 10000);

    // The services tab.
    run.click(tabs[1]);
    QTRY_VERIFY_WITH_TIMEOUT(pageInView(run) == kPages[1], 10000);
    QVERIFY(!run.screenshot(u"13-services"_s).isNull());
    QCOMPARE(labelsCut(run.widgets()), QString());
    // The profile tab lists the two news items; opening each shows its message, and once
    // both are read the red dot has gone from the bar.
    run.click(tabs[3]);
    QTRY_VERIFY_WITH_TIMEOUT(pageInView(run) == kPages[3], 10000);
    QTRY_COMPARE_WITH_TIMEOUT(run.findAll(u"newsText"_s).size(), qsizetype(2), 10000);
    QVERIFY(!run.screenshot(u"14-profile"_s).isNull());
    QCOMPARE(labelsCut(run.widgets()), QString());
    for (int opened = 0; opened < 2; ++opened) {
        QVERIFY(redPixels(run.screenshot(u"14-profile-%1"_s.arg(opened)), inWindow(run, tabs[3].rect)) > 20);
        QTRY_VERIFY_WITH_TIMEOUT(!run.findAll(u"newsUnread"_s).isEmpty(), 10000);
        const int unread = int(run.findAll(u"newsUnread"_s).size());
        // The unread row is the one whose text column holds a marker.
        const ShownWidget marker = run.findAll(u"newsUnread"_s).first();
        for (const ShownWidget& text : run.findAll(u"newsText"_s)) {
            if (text.rect.contains(marker.rect.center())) {
                run.click(text);
                break;
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(run.find(u"messageDialog"_s).has_value(), 10000);
        QVERIFY(run.find(u"messageBody"_s).has_value());
        QVERIFY(!run.screenshot(u"15-news-message-%1"_s.arg(opened + 1)).isNull());
        QCOMPARE(labelsCut(run.widgets()), QString());
        run.click(u"messageClose"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!run.find(u"messageDialog"_s).has_value(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(int(run.findAll(u"newsUnread"_s).size()), unread - 1, 10000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(redPixels(run.screenshot(u"16-profile-read"_s), inWindow(run, tabs[3].rect)), 0,
                              10000);
}

void TestWholeProgram::maintenanceShowsItsMessageAndRetryWorksOnceTheGatewayIsBack() {
    auto gateway = std::make_unique<GatewayProcess>();
    QVERIFY2(startGateway(*gateway, {}, {{u"maintenance"_s, true}}), qPrintable(gateway->errorString()));
    ProgramRun run;
    QVERIFY2(startAgainst(run, *gateway), qPrintable(run.error()));

    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"splashRetry"_s).has_value(), kStartupMs);
    QCOMPARE(run.find(u"splashStatusMessage"_s)->text,
             u"سرور در حال بروزرسانی می باشد. لطفا دقایقی دیگر مراجعه فرمایید."_s);
    QCOMPARE(run.find(u"splashRetry"_s)->text, u"تلاش مجدد"_s);
    QVERIFY(!run.screenshot(u"01-splash-maintenance"_s).isNull());
    QCOMPARE(labelsCut(run.widgets()), QString());

    // The gateway comes back on the same address with the same secrets, out of maintenance.
    const QString port = gateway->origin().section(u':', -1);
    const QByteArray key = gateway->signingKey();
    const QByteArray token = gateway->clientToken();
    QVERIFY(gateway->stop());
    gateway = std::make_unique<GatewayProcess>();
    GatewayProcess::Options back;
    back.keepLog = false;
    back.signingKey = key;
    back.clientToken = token;
    back.arguments = {u"--listen"_s, u"127.0.0.1:"_s + port};
    QVERIFY2(gateway->start(back), qPrintable(gateway->errorString()));

    // Retry from the keyboard: Tab reaches the button, Enter presses it.
    run.pointAt(*run.find(u"splashScreen"_s));
    QTRY_VERIFY_WITH_TIMEOUT((run.key(u"Tab"_s), run.find(u"splashRetry"_s)->focus), 10000);
    run.key(u"Return"_s);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"mainMenu"_s).has_value(), kStartupMs);
    QVERIFY(!run.find(u"splashRetry"_s).has_value());
}

void TestWholeProgram::aSecondStartEndsAtOnce() {
    GatewayProcess gateway;
    QVERIFY2(startGateway(gateway), qPrintable(gateway.errorString()));
    ProgramRun run;
    QVERIFY2(startAgainst(run, gateway), qPrintable(run.error()));
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"mainMenu"_s).has_value(), kStartupMs);

    const std::unique_ptr<QProcess> second = run.startAnother();
    QVERIFY(second->waitForFinished(20000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    // The first one goes on as before.
    QCOMPARE(run.process().state(), QProcess::Running);
    QVERIFY(run.find(u"mainMenu"_s).has_value());
}

void TestWholeProgram::aPickedPdfLoadsTheDocumentsModuleOnlyThen() {
    // Up to the main menu neither the documents module nor Poppler is loaded; a picked PDF
    // loads them from data/: the document's two pages to choose from, the chosen one rendered
    // and on the crop page.
    GatewayProcess gateway;
    QVERIFY2(startGateway(gateway), qPrintable(gateway.errorString()));
    ProgramRun run;
    run.setPickedImage(scanvo::test::fixture(u"pdf/two-pages.pdf"_s));
    QVERIFY2(startAgainst(run, gateway), qPrintable(run.error()));
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"imageSliderDialog"_s).has_value(), kStartupMs);
    QVERIFY(!maps(run.process(), u"/libdocuments.so"_s));
    QVERIFY(!maps(run.process(), u"/libpoppler"_s));
    run.click(u"closeSlider"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!run.find(u"imageSliderDialog"_s).has_value(), 10000);

    run.click(u"pickCard"_s);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"pdfPageList"_s) && run.find(u"pdfPageList"_s)->items.size() == 2,
                             20000);
    QVERIFY(maps(run.process(), u"/data/libdocuments.so"_s));
    const ShownWidget list = *run.find(u"pdfPageList"_s);
    run.clickAt(list.items.at(1).rect);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"startConversionButton"_s).has_value(), 30000);
    QVERIFY(!run.find(u"pdfPageList"_s).has_value());
    QVERIFY(!run.screenshot(u"pdf-crop"_s).isNull());
}

void TestWholeProgram::leavingEndsWithZeroAndKeepsTheWrites_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("second back press") << u"back twice"_s;
    QTest::newRow("exit dialog") << u"exit dialog"_s;
    QTest::newRow("forced update") << u"forced update"_s;
}

void TestWholeProgram::leavingEndsWithZeroAndKeepsTheWrites() {
    QFETCH(QString, way);
    auto gateway = std::make_unique<GatewayProcess>();
    QJsonObject answer;
    QJsonObject config;
    if (way == u"back twice")
        answer = {{u"WindowsMinimumVersion"_s, u"20"_s}, {u"WindowsLastVersion"_s, u"22"_s}};
    else if (way == u"forced update")
        answer = {{u"WindowsMinimumVersion"_s, u"21"_s}, {u"WindowsLastVersion"_s, u"22"_s}};
    else
        config = {{u"maintenance"_s, true}};
    QVERIFY2(startGateway(*gateway, answer, config), qPrintable(gateway->errorString()));
    ProgramRun run;
    QVERIFY2(startAgainst(run, *gateway), qPrintable(run.error()));

    if (way == u"exit dialog") {
        // The splash screen stays on its retry; Escape asks before leaving.
        QTRY_VERIFY_WITH_TIMEOUT(run.find(u"splashRetry"_s).has_value(), kStartupMs);
        // "خیر" keeps the program; asked again, "بله" ends it.
        leaveThroughExitDialog(run, u"11-exit-dialog"_s);
        if (QTest::currentTestFailed())
            return;
    } else if (way == u"forced update") {
        QTRY_VERIFY_WITH_TIMEOUT(run.find(u"forcedUpdateDialog"_s).has_value(), kStartupMs);
        QVERIFY(run.findText(u"آپدیت اجباری"_s).has_value());
        QVERIFY(!run.screenshot(u"12-forced-update"_s).isNull());
        QCOMPARE(labelsCut(run.widgets()), QString());
        run.click(*run.findText(u"خروج"_s));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(run.find(u"optionalUpdateDialog"_s).has_value(), kStartupMs);
        QVERIFY(!run.screenshot(u"13-optional-update"_s).isNull());
        run.click(*run.findText(u"دیگر نشان نده"_s));
        // The home page has stored that its first-use help was shown.
        QTRY_VERIFY_WITH_TIMEOUT(run.find(u"imageSliderDialog"_s).has_value(), kStartupMs);
        run.click(u"closeSlider"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!run.find(u"imageSliderDialog"_s).has_value(), 10000);
        // The history switch turned off on the profile tab.
        run.click(u"mainMenuTab3"_s);
        QTRY_VERIFY_WITH_TIMEOUT(run.find(u"saveToHistorySwitch"_s).has_value(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(run.find(u"saveToHistorySwitch"_s)->checked, std::optional<bool>(true),
                                  10000);
        run.click(u"saveToHistorySwitch"_s);
        QTRY_COMPARE_WITH_TIMEOUT(run.find(u"saveToHistorySwitch"_s)->checked, std::optional<bool>(false),
                                  10000);
        run.pointAt(*run.find(u"mainMenu"_s));
        run.key(u"Escape"_s);
        QTRY_VERIFY_WITH_TIMEOUT(run.findText(u"برای خروج دوباره دکمه بازگشت را فشار دهید"_s).has_value(),
                                 10000);
        QVERIFY(!run.screenshot(u"14-exit-hint"_s).isNull());
        QCOMPARE(run.process().state(), QProcess::Running);
        run.key(u"Escape"_s);
    }

    QVERIFY(run.process().waitForFinished(30000));
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);
    if (way == u"exit dialog")
        return;

    // What the run wrote is on disk: the news items in the record file, and for the second
    // back press the update answer in the preferences, the help's end and the history switch
    // in the encrypted store, so that the next start opens the main menu with neither dialog
    // and the switch still off.
    QVERIFY(fileBytes(run.documentsFile(u"notifications.db"_s)).contains("2101"));
    if (way != u"back twice")
        return;
    QVERIFY(fileBytes(run.preferencesFile()).contains("do_not_show_update_dialog_for_22=true"));
    QVERIFY2(startAgainst(run, *gateway), qPrintable(run.error()));
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"homePage"_s).has_value(), kStartupMs);
    QVERIFY(!run.find(u"optionalUpdateDialog"_s).has_value());
    QVERIFY(!run.find(u"imageSliderDialog"_s).has_value());
    run.click(u"mainMenuTab3"_s);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"saveToHistorySwitch"_s).has_value(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(run.find(u"saveToHistorySwitch"_s)->checked, std::optional<bool>(false), 10000);
    // The news already stored are not stored twice.
    QCOMPARE(fileBytes(run.documentsFile(u"notifications.db"_s)).count("\"2101\""), qsizetype(1));
}

SCANVO_TEST_MAIN(TestWholeProgram)
#include "tst_whole_program.moc"
