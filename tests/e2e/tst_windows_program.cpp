// The Windows program as a user meets it: RaznuScanvo.exe and its installed folder (Qt for
// Windows, the plugins, fonts and assets) under Wine and Xvfb, against the real scanvo-gateway
// on loopback, driven through the X server. Its pictures are saved under
// <build>/screenshots/wine-app/.

#include "program_run.h"
#include "support/gateway_process.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>

using namespace Qt::StringLiterals;
using scanvo::test::fileBytes;
using scanvo::test::GatewayData;
using scanvo::test::GatewayProcess;
using scanvo::test::leaveThroughExitDialog;
using scanvo::test::ProgramRun;
using scanvo::test::ShownWidget;
using scanvo::test::startAgainst;
using scanvo::test::WineTarget;

namespace {

// A start under Wine loads Qt for Windows from the installed folder; the splash screen's fetch
// and 3-second pause follow.
constexpr int kStartupMs = 90000;

const WineTarget kWindows{QStringLiteral(SCANVO_WINDOWS_PROGRAM), QStringLiteral(SCANVO_WINE_PREFIX),
                          QStringLiteral(SCANVO_PIPE_BRIDGE)};

// Runs a Windows program of the prefix to its end, and waits for every process it started.
int runInWine(const QString& program, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"WINEPREFIX"_s, kWindows.prefix);
    env.insert(u"WINEDEBUG"_s, u"-all"_s);
    env.insert(u"WINEDLLOVERRIDES"_s, u"mscoree,mshtml="_s);
    for (const QString& name :
         {u"QT_QPA_PLATFORM"_s, u"QT_QPA_FONTDIR"_s, u"SCANVO_DATA_DIR"_s, u"SCANVO_SETTINGS"_s})
        env.remove(name);
    const auto runServer = [&env](const QString& option) {
        QProcess server;
        server.setProcessEnvironment(env);
        server.start(u"wineserver"_s, {option});
        server.waitForFinished(60000);
    };
    // The persistent server of the earlier runs is ended first: a server of the prefix's own
    // ends a moment after its last process, and so says when all have ended.
    runServer(u"--kill"_s);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(u"wine"_s, QStringList{program} + arguments);
    if (!process.waitForFinished(120000))
        return -1;
    // An uninstaller runs on from a copy of itself; the server's end says all ended.
    runServer(u"--wait"_s);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Every file and folder under the prefix's drive C:, relative to it, less the temporary
// folders and the program's own user data.
QStringList driveC() {
    const QString root = kWindows.prefix + u"/drive_c"_s;
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir(root).relativeFilePath(it.next());
        const bool temporary =
            path.contains(u"/Temp/"_s, Qt::CaseInsensitive) || path.startsWith(u"windows/temp/"_s);
        const bool userData = path.startsWith(u"users/"_s) &&
                              (path.contains(u"RaznuScanvo"_s) || path.contains(u"/Documents/"_s));
        if (temporary || userData)
            continue;
        entries.append(path);
    }
    entries.sort();
    return entries;
}

QString resultText(ProgramRun& run) {
    const auto view = run.find(u"resultTextView"_s);
    return view ? view->text : QString();
}

// How many of the page's words the recognised text holds, and how many the page has.
std::pair<int, int> wordsFound(const QString& recognised, const QString& pageFixture) {
    const QStringList expected =
        QString::fromUtf8(fileBytes(scanvo::test::fixture(pageFixture))).split(u' ', Qt::SkipEmptyParts);
    int found = 0;
    for (const QString& word : expected)
        found += recognised.contains(word.trimmed()) ? 1 : 0;
    return {found, int(expected.size())};
}

} // namespace

class TestWindowsProgram : public QObject {
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void firstStartConvertsAPageAndTheNextStartFindsItsWrites();
    void theExitDialogEndsWithZeroOnceTheStoresAreWritten();
    void aSecondCopyEndsWithZero();
    void aPickedPdfShowsItsPagesAndTheChosenOneGoesToTheCropPage();
    void theInstallerPutsTheProgramUnderProgramFilesAndTheUninstallerTakesItAway();

private:
    std::unique_ptr<GatewayData> m_data;
};

void TestWindowsProgram::cleanupTestCase() {
    // The prefix's server outlives the programs by a few seconds; the test ends it.
    QProcess server;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"WINEPREFIX"_s, kWindows.prefix);
    server.setProcessEnvironment(env);
    server.start(u"wineserver"_s, {u"--kill"_s});
    server.waitForFinished(10000);
}

void TestWindowsProgram::firstStartConvertsAPageAndTheNextStartFindsItsWrites() {
    GatewayProcess gateway;
    GatewayProcess::Options options;
    options.keepLog = false;
    QVERIFY2(gateway.start(options), qPrintable(gateway.errorString()));
    ProgramRun run(kWindows);
    run.setPickedImage(scanvo::test::fixture(u"ocr/clean-naskh.png"_s));
    QVERIFY2(startAgainst(run, gateway), qPrintable(run.error()));

    // The splash screen, its Persian caption drawn with the shipped fonts.
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"splashScreen"_s).has_value(), 30000);
    QVERIFY(run.findText(u"از ابتدا تا لبخند رضایت با شما هستیم"_s).has_value());
    QVERIFY(!run.screenshot(u"01-splash"_s).isNull());

    // After the fetch and the pause (Qt's network and timers inside the host's message loop),
    // the main menu with the first-use help over it.
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"homePage"_s).has_value(), kStartupMs);
    QVERIFY(!run.find(u"splashScreen"_s).has_value());
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"imageSliderDialog"_s).has_value(), 20000);
    QVERIFY(!run.screenshot(u"02-help"_s).isNull());
    run.click(u"closeSlider"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!run.find(u"imageSliderDialog"_s).has_value(), 10000);

    // Right to left: the first tab is the rightmost.
    const auto home = run.find(u"mainMenuTab0"_s);
    const auto services = run.find(u"mainMenuTab1"_s);
    QVERIFY(home && services);
    QVERIFY(home->rect.left() > services->rect.left());
    QVERIFY(!run.screenshot(u"03-home"_s).isNull());

    // The picker's seam hands over the committed page; the crop is confirmed; the upload and
    // the conversion end on the recognised text.
    run.click(u"pickCard"_s);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"startConversionButton"_s).has_value(), 20000);
    QVERIFY(!run.screenshot(u"04-crop"_s).isNull());
    run.click(u"startConversionButton"_s);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"ocrResultScreen"_s).has_value(), 120000);
    QTRY_VERIFY_WITH_TIMEOUT(!resultText(run).isEmpty(), 10000);
    const QString recognised = resultText(run);
    const auto [found, words] = wordsFound(recognised, u"ocr/clean-naskh.txt"_s);
    QVERIFY2(found * 2 > words, qPrintable(recognised));
    QVERIFY(!run.screenshot(u"05-result"_s).isNull());

    // Back on the main menu, the history switch turned off; the second back press leaves.
    run.key(u"Escape"_s);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"mainMenu"_s).has_value() && !run.find(u"ocrResultScreen"_s), 10000);
    run.click(u"mainMenuTab3"_s);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"saveToHistorySwitch"_s).has_value(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(run.find(u"saveToHistorySwitch"_s)->checked, std::optional<bool>(true), 10000);
    run.click(u"saveToHistorySwitch"_s);
    QTRY_COMPARE_WITH_TIMEOUT(run.find(u"saveToHistorySwitch"_s)->checked, std::optional<bool>(false), 10000);
    run.pointAt(*run.find(u"mainMenu"_s));
    run.key(u"Escape"_s);
    QTRY_VERIFY_WITH_TIMEOUT(run.findText(u"برای خروج دوباره دکمه بازگشت را فشار دهید"_s).has_value(), 10000);
    run.key(u"Escape"_s);
    QVERIFY(run.process().waitForFinished(30000));
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);

    // In the user's folders of the prefix: the record and the sealed store.
    QVERIFY(fileBytes(run.documentsFile(u"ocr.db"_s)).size() > 0);
    QVERIFY(QFile::exists(run.appDataFolder() + u"/secure_store.sealed"_s));

    // The next start: no help (its end was stored), the conversion on the history tab, the
    // switch still off.
    QVERIFY2(startAgainst(run, gateway), qPrintable(run.error()));
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"homePage"_s).has_value(), kStartupMs);
    QVERIFY(!run.find(u"imageSliderDialog"_s).has_value());
    run.click(u"mainMenuTab2"_s);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"historyList"_s) && run.find(u"historyList"_s)->items.size() == 1,
                             20000);
    QVERIFY(!run.screenshot(u"06-history"_s).isNull());
    run.click(u"mainMenuTab3"_s);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"saveToHistorySwitch"_s).has_value(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(run.find(u"saveToHistorySwitch"_s)->checked, std::optional<bool>(false), 10000);
}

void TestWindowsProgram::theExitDialogEndsWithZeroOnceTheStoresAreWritten() {
    // An answer the program takes in (its news and installation id are stored) but cannot act
    // on, an update offered at an address that is not a web address: after the pause the splash
    // screen stays, on its retry.
    m_data = std::make_unique<GatewayData>(QJsonObject{
        {u"WindowsLastVersion"_s, u"22"_s}, {u"UpdateLink"_s, u"ftp://updates.invalid/setup.exe"_s}});
    GatewayProcess gateway;
    GatewayProcess::Options options;
    options.keepLog = false;
    options.dataDir = m_data->path();
    QVERIFY2(gateway.start(options), qPrintable(gateway.errorString()));
    ProgramRun run(kWindows);
    QVERIFY2(startAgainst(run, gateway), qPrintable(run.error()));
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"splashRetry"_s).has_value(), kStartupMs);

    // Escape asks before leaving: "خیر" keeps the program, "بله" ends it with 0.
    leaveThroughExitDialog(run, u"07-exit-dialog"_s);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(run.process().waitForFinished(30000));
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);

    // What the run took in is on disk: the news in their record file, the sealed store.
    QVERIFY(fileBytes(run.documentsFile(u"notifications.db"_s)).contains("2101"));
    QVERIFY(fileBytes(run.appDataFolder() + u"/secure_store.sealed"_s).size() > 0);

    // The next start, with a usable answer, reaches the main menu and stores no news twice.
    GatewayProcess usable;
    GatewayProcess::Options plain;
    plain.keepLog = false;
    QVERIFY2(usable.start(plain), qPrintable(usable.errorString()));
    QVERIFY2(startAgainst(run, usable), qPrintable(run.error()));
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"homePage"_s).has_value(), kStartupMs);
    QCOMPARE(fileBytes(run.documentsFile(u"notifications.db"_s)).count("\"2101\""), qsizetype(1));
}

void TestWindowsProgram::aSecondCopyEndsWithZero() {
    GatewayProcess gateway;
    GatewayProcess::Options options;
    options.keepLog = false;
    QVERIFY2(gateway.start(options), qPrintable(gateway.errorString()));
    ProgramRun run(kWindows);
    QVERIFY2(startAgainst(run, gateway), qPrintable(run.error()));
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"splashScreen"_s).has_value() || run.find(u"mainMenu"_s).has_value(),
                             kStartupMs);

    const std::unique_ptr<QProcess> second = run.startAnother();
    QVERIFY(second->waitForFinished(30000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    // The first one goes on as before.
    QCOMPARE(run.process().state(), QProcess::Running);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"mainMenu"_s).has_value(), kStartupMs);
}

void TestWindowsProgram::aPickedPdfShowsItsPagesAndTheChosenOneGoesToTheCropPage() {
    // Poppler for Windows and its libraries, loaded from the installed folder: the document's
    // two pages to choose from, the chosen one rendered and on the crop page.
    GatewayProcess gateway;
    GatewayProcess::Options options;
    options.keepLog = false;
    QVERIFY2(gateway.start(options), qPrintable(gateway.errorString()));
    ProgramRun run(kWindows);
    run.setPickedImage(scanvo::test::fixture(u"pdf/two-pages.pdf"_s));
    QVERIFY2(startAgainst(run, gateway), qPrintable(run.error()));
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"imageSliderDialog"_s).has_value(), kStartupMs);
    run.click(u"closeSlider"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!run.find(u"imageSliderDialog"_s).has_value(), 10000);

    run.click(u"pickCard"_s);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"pdfPageList"_s) && run.find(u"pdfPageList"_s)->items.size() == 2,
                             20000);
    const QImage pages = run.screenshot(u"09-pdf-pages"_s);
    QVERIFY(!pages.isNull());
    const ShownWidget list = *run.find(u"pdfPageList"_s);
    run.clickAt(list.items.at(1).rect);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"startConversionButton"_s).has_value(), 30000);
    QVERIFY(!run.find(u"pdfPageList"_s).has_value());
    QVERIFY(!run.screenshot(u"10-pdf-crop"_s).isNull());
}

void TestWindowsProgram::theInstallerPutsTheProgramUnderProgramFilesAndTheUninstallerTakesItAway() {
    const QString folder = kWindows.prefix + u"/drive_c/Program Files/RaznuScanvo"_s;
    const QString shortcut =
        kWindows.prefix + u"/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Raznu Scanvo.lnk"_s;
    const QStringList before = driveC();
    QVERIFY(!QFile::exists(folder));

    // Installed silently: the program's folder under Program Files and the Start-menu entry,
    // nothing else on drive C:.
    QCOMPARE(runInWine(QStringLiteral(SCANVO_WINDOWS_INSTALLER), {u"/S"_s}), 0);
    QVERIFY(QFile::exists(folder + u"/RaznuScanvo.exe"_s));
    QVERIFY(QFile::exists(folder + u"/data/app.dll"_s));
    QVERIFY(QFile::exists(folder + u"/uninstall.exe"_s));
    QVERIFY(QFile::exists(shortcut));
    QStringList added;
    for (const QString& entry : driveC()) {
        if (!before.contains(entry) && !entry.startsWith(u"Program Files/RaznuScanvo"_s))
            added.append(entry);
    }
    QCOMPARE(added, QStringList{u"ProgramData/Microsoft/Windows/Start Menu/Programs/Raznu Scanvo.lnk"_s});
    QVERIFY(fileBytes(kWindows.prefix + u"/system.reg"_s).contains("Uninstall\\\\RaznuScanvo"));

    // The installed program starts and shows its splash screen.
    {
        GatewayProcess gateway;
        GatewayProcess::Options options;
        options.keepLog = false;
        QVERIFY2(gateway.start(options), qPrintable(gateway.errorString()));
        ProgramRun run(WineTarget{folder + u"/RaznuScanvo.exe"_s, kWindows.prefix, kWindows.bridge});
        QVERIFY2(startAgainst(run, gateway), qPrintable(run.error()));
        QTRY_VERIFY_WITH_TIMEOUT(run.find(u"splashScreen"_s).has_value(), 30000);
        QVERIFY(run.findText(u"از ابتدا تا لبخند رضایت با شما هستیم"_s).has_value());
        QVERIFY(!run.screenshot(u"08-installed-splash"_s).isNull());
    }

    // Uninstalled silently: the folder, the entry and the uninstaller's registry key are gone,
    // and drive C: holds what it held before.
    QCOMPARE(runInWine(folder + u"/uninstall.exe"_s, {u"/S"_s}), 0);
    QVERIFY(!QFile::exists(folder));
    QVERIFY(!QFile::exists(shortcut));
    QCOMPARE(driveC(), before);
    QVERIFY(!fileBytes(kWindows.prefix + u"/system.reg"_s).contains("Uninstall\\\\RaznuScanvo"));
}

SCANVO_TEST_MAIN(TestWindowsProgram)
#include "tst_windows_program.moc"
