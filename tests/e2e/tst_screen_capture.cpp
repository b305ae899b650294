// Text from a part of the screen, as a user takes it: the real RaznuScanvo under Xvfb against
// the real scanvo-gateway, a window of known text shown by this test beside it, the capture
// asked for by a later `RaznuScanvo --capture` and the region dragged with the X server's own
// pointer. Also: Escape during a capture, and a later plain start raising the window.

#include "program_run.h"
#include "support/gateway_process.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <xcb/xcb.h>

using namespace Qt::StringLiterals;
using scanvo::test::GatewayProcess;
using scanvo::test::ProgramRun;
using scanvo::test::ShownWidget;

namespace {

constexpr int kStartupMs = 60000;

// Two lines the recognition reads reliably: large, plain, black on white.
const QString persianLine = u"کتاب دانش"_s;
const QString englishLine = u"Quick brown fox"_s;

// The test's own window of known text, left of the program's (which the window manager
// setup centres), so that both are on the screen at once.
class TextWindow : public QWidget {
public:
    TextWindow() {
        setWindowFlag(Qt::FramelessWindowHint);
        setAutoFillBackground(true);
        QPalette white = palette();
        white.setColor(QPalette::Window, Qt::white);
        white.setColor(QPalette::WindowText, Qt::black);
        setPalette(white);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(30, 30, 30, 30);
        for (const QString& line : {persianLine, englishLine}) {
            auto* label = new QLabel(line, this);
            QFont font(u"Vazirmatn"_s);
            font.setPixelSize(56);
            label->setFont(font);
            label->setAlignment(Qt::AlignCenter);
            column->addWidget(label);
        }
        setGeometry(40, 160, 620, 320);
    }
};

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The top-level windows of the X server from the bottom of the stack to the top.
QList<quint32> stackingOrder() {
    QList<quint32> order;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return order;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
            order.append(children[i]);
        free(tree);
    }
    xcb_disconnect(connection);
    return order;
}

// The visible top-level windows of a process, by the X server's own account.
QList<quint32> visibleWindowsOf(qint64 pid) {
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(pid)});
    xdotool.waitForFinished(5000);
    QList<quint32> windows;
    for (const QString& id :
         QString::fromLatin1(xdotool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        windows.append(id.toUInt());
    return windows;
}

QImage saveScreen(const QString& name) {
    const QString folder = scanvo::test::screenshotDir() + u"/e2e"_s;
    QDir().mkpath(folder);
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    screen.save(folder + u'/' + name + u".png"_s);
    return screen;
}

} // namespace

class TestScreenCapture : public QObject {
    Q_OBJECT

private slots:
    void captureFromTheCommandLineConvertsTheTextUnderTheDrag();
    void escapeBringsTheWindowBackAndAPlainStartRaisesIt();
    void aFirstStartWithCaptureRunsItsChecksFirst();

private:
    // The program on its home page with the first-use help closed and the pointer on it.
    bool startGatewayAndProgram(ProgramRun& run, GatewayProcess& gateway, const QStringList& arguments = {});
    bool startOnHomePage(ProgramRun& run, GatewayProcess& gateway);
    bool waitForOverlay(ProgramRun& run);
    QString resultText(ProgramRun& run);
};

bool TestScreenCapture::startGatewayAndProgram(ProgramRun& run, GatewayProcess& gateway,
                                               const QStringList& arguments) {
    GatewayProcess::Options options;
    options.keepLog = false;
    if (!gateway.start(options)) {
        qWarning("%s", qPrintable(gateway.errorString()));
        return false;
    }
    if (!scanvo::test::startAgainst(run, gateway, arguments)) {
        qWarning("%s", qPrintable(run.error()));
        return false;
    }
    return true;
}

bool TestScreenCapture::startOnHomePage(ProgramRun& run, GatewayProcess& gateway) {
    if (!startGatewayAndProgram(run, gateway))
        return false;
    QDeadlineTimer deadline(kStartupMs);
    while (!run.find(u"imageSliderDialog"_s) && !deadline.hasExpired())
        QTest::qWait(200);
    if (!run.find(u"homePage"_s))
        return false;
    run.pointAt(*run.find(u"mainMenu"_s));
    run.key(u"Escape"_s);
    while (run.find(u"imageSliderDialog"_s) && !deadline.hasExpired())
        QTest::qWait(100);
    return !run.find(u"imageSliderDialog"_s).has_value();
}

bool TestScreenCapture::waitForOverlay(ProgramRun& run) {
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (run.find(u"screenCaptureSurface"_s) && !run.find(u"engineView"_s))
            return true;
        QTest::qWait(100);
    }
    return false;
}

QString TestScreenCapture::resultText(ProgramRun& run) {
    const auto view = run.find(u"resultTextView"_s);
    return view ? view->text : QString();
}

void TestScreenCapture::captureFromTheCommandLineConvertsTheTextUnderTheDrag() {
    GatewayProcess gateway;
    ProgramRun run;
    QVERIFY(startOnHomePage(run, gateway));
    QVERIFY(run.find(u"captureCard"_s).has_value());
    QCOMPARE(run.findText(u"گرفتن از صفحه"_s)->name, u"captureCard"_s);
    QVERIFY(run.findText(u"بخشی از صفحه نمایش را انتخاب کنید"_s).has_value());
    QVERIFY(!run.screenshot(u"capture-01-home"_s).isNull());

    TextWindow text;
    text.show();
    QVERIFY(QTest::qWaitForWindowExposed(&text));
    const QRect program = run.find(u"engineView"_s)->rect;
    QVERIFY2(!program.intersects(text.geometry()), "the text window covers the program");

    // A later start with --capture hands the request over and ends with 0.
    const std::unique_ptr<QProcess> request = run.startAnother({u"--capture"_s});
    QVERIFY(request->waitForFinished(20000));
    QCOMPARE(request->exitStatus(), QProcess::NormalExit);
    QCOMPARE(request->exitCode(), 0);

    // The window steps aside; the frozen screen lies under the overlay.
    QVERIFY(waitForOverlay(run));
    const ShownWidget surface = *run.find(u"screenCaptureSurface"_s);
    QCOMPARE(surface.rect, QGuiApplication::primaryScreen()->geometry());

    // The drag over the text window; the release takes the region.
    run.drag(text.geometry().topLeft() + QPoint(10, 10), text.geometry().bottomRight() - QPoint(10, 10));
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"startConversionButton"_s).has_value(), 20000);
    QVERIFY(!run.find(u"screenCaptureSurface"_s).has_value());

    // The crop page on the region, its start button holding the keyboard: Enter converts.
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"startConversionButton"_s)->focus, 10000);
    QVERIFY(!run.screenshot(u"capture-04-crop"_s).isNull());
    run.pointAt(*run.find(u"engineView"_s));
    run.key(u"Return"_s);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"ocrResultScreen"_s).has_value(), 120000);
    QTRY_VERIFY_WITH_TIMEOUT(!resultText(run).isEmpty(), 10000);
    const QString recognised = resultText(run);
    QVERIFY2(recognised.contains(u"brown"_s) && recognised.contains(u"کتاب"_s), qPrintable(recognised));
    QVERIFY(!run.screenshot(u"capture-05-result"_s).isNull());

    // The history record holds the words.
    const QByteArray records = fileBytes(run.documentsFile(u"ocr.db"_s));
    QVERIFY2(records.contains("brown") && records.contains(u"کتاب"_s.toUtf8()), records.constData());
}

void TestScreenCapture::escapeBringsTheWindowBackAndAPlainStartRaisesIt() {
    GatewayProcess gateway;
    ProgramRun run;
    QVERIFY(startOnHomePage(run, gateway));
    const ShownWidget before = *run.find(u"engineView"_s);

    TextWindow text;
    text.show();
    QVERIFY(QTest::qWaitForWindowExposed(&text));

    // Ctrl+Shift+S inside the program starts the capture; the overlay shows the frozen screen.
    run.key(u"ctrl+shift+s"_s);
    QVERIFY(waitForOverlay(run));
    // A drag in progress, with its size, for the picture of the overlay.
    const QRect region = text.geometry().adjusted(10, 10, -10, -10);
    QProcess::execute(u"xdotool"_s,
                      {u"mousemove"_s, QString::number(region.left()), QString::number(region.top())});
    QProcess::execute(u"xdotool"_s, {u"mousedown"_s, u"1"_s});
    QProcess::execute(u"xdotool"_s,
                      {u"mousemove"_s, QString::number(region.right()), QString::number(region.bottom())});
    QTest::qWait(500);
    const QImage overlay = saveScreen(u"capture-03-overlay"_s);
    QVERIFY(!overlay.isNull());
    // Dimmed outside the drag, the text window's white undimmed inside it.
    const QColor outside = overlay.pixelColor(text.geometry().topLeft() + QPoint(3, 3));
    const QColor inside = overlay.pixelColor(region.center() + QPoint(0, 5));
    QVERIFY2(outside.lightness() < 235, qPrintable(outside.name()));
    QVERIFY2(inside.lightness() > 245 || inside.lightness() < 40, qPrintable(inside.name()));

    // Escape (the button still held) cancels: the window is back as it was, nothing opened.
    run.key(u"Escape"_s);
    QProcess::execute(u"xdotool"_s, {u"mouseup"_s, u"1"_s});
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"engineView"_s).has_value(), 10000);
    QVERIFY(!run.find(u"screenCaptureSurface"_s).has_value());
    QCOMPARE(run.find(u"engineView"_s)->rect, before.rect);
    QVERIFY(run.find(u"homePage"_s).has_value());
    QVERIFY(!run.find(u"startConversionButton"_s).has_value());
    QCOMPARE(run.process().state(), QProcess::Running);

    // The text window over the program's; a plain later start brings the program to the top.
    text.setGeometry(before.rect);
    text.raise();
    QTRY_VERIFY_WITH_TIMEOUT(
        stackingOrder().indexOf(quint32(text.winId())) >
            stackingOrder().indexOf(visibleWindowsOf(run.process().processId()).value(0)),
        10000);
    const std::unique_ptr<QProcess> second = run.startAnother();
    QVERIFY(second->waitForFinished(20000));
    QCOMPARE(second->exitCode(), 0);
    const QList<quint32> windows = visibleWindowsOf(run.process().processId());
    QCOMPARE(windows.size(), qsizetype(1));
    QTRY_VERIFY_WITH_TIMEOUT(
        stackingOrder().indexOf(windows.first()) > stackingOrder().indexOf(quint32(text.winId())), 10000);
    QVERIFY(!run.find(u"screenCaptureSurface"_s).has_value()); // a plain start asks for no capture
}

// Started with --capture, the program shows its splash screen and runs the startup checks;
// the capture comes on the home page once the first-use help over it has gone.
void TestScreenCapture::aFirstStartWithCaptureRunsItsChecksFirst() {
    GatewayProcess gateway;
    ProgramRun run;
    QVERIFY(startGatewayAndProgram(run, gateway, {u"--capture"_s}));
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"splashScreen"_s).has_value(), 20000);
    QVERIFY(!run.find(u"screenCaptureSurface"_s).has_value());
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"imageSliderDialog"_s).has_value(), kStartupMs);
    QVERIFY(run.find(u"homePage"_s).has_value());
    QTest::qWait(1000);
    QVERIFY(!run.find(u"screenCaptureSurface"_s).has_value()); // not while the help is open
    run.pointAt(*run.find(u"mainMenu"_s));
    run.key(u"Escape"_s);
    QVERIFY(waitForOverlay(run));
    run.key(u"Escape"_s);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"engineView"_s).has_value() && run.find(u"homePage"_s).has_value(),
                             10000);
    QVERIFY(!run.find(u"screenCaptureSurface"_s).has_value());
}

SCANVO_TEST_MAIN(TestScreenCapture)
#include "tst_screen_capture.moc"
