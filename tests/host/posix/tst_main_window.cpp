// The real program (the host and the application library of the build tree) under Xvfb:
// the main window's title, its size and place when shown, and what its first paint holds.

#include "posix/window_close.h"
#include "support/test_main.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstPaintIsTheFirstScreenAtItsSize();
    void closingTheWindowEndsTheRunWithZero();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_program;
};

void TestMainWindow::init() {
    QFile::remove(m_dir.filePath(u"first-paint.json"_s));
    QDir(m_dir.path()).mkpath(u"runtime"_s);
    chmod(QFile::encodeName(m_dir.filePath(u"runtime"_s)).constData(), S_IRWXU);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_RUNTIME_DIR"_s, m_dir.filePath(u"runtime"_s));
    env.insert(u"SCANVO_FIRST_PAINT_LOG"_s, m_dir.filePath(u"first-paint.json"_s));
    // The program finds its data/ beside itself, not through the tests' variable.
    env.remove(u"SCANVO_DATA_DIR"_s);
    m_program = std::make_unique<QProcess>();
    m_program->setProcessEnvironment(env);
    m_program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program->start(QStringLiteral(SCANVO_HOST_BINARY), {});
    QVERIFY(m_program->waitForStarted());
}

void TestMainWindow::cleanup() {
    if (m_program && m_program->state() != QProcess::NotRunning) {
        m_program->kill();
        m_program->waitForFinished(5000);
    }
    m_program.reset();
}

void TestMainWindow::firstPaintIsTheFirstScreenAtItsSize() {
    const QString log = m_dir.filePath(u"first-paint.json"_s);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(log) || m_program->state() == QProcess::NotRunning, 30000);
    QVERIFY2(m_program->state() == QProcess::Running, "the program ended before its window was shown");
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject first = QJsonDocument::fromJson(file.readAll()).object();

    // When it first appears the window already has its final title, size and place: 500 × 800
    // logical units, centred on the 1920 × 1080 screen of Xvfb.
    QCOMPARE(first.value(u"title"_s).toString(), u"Raznu Scanvo"_s);
    QCOMPARE(first.value(u"width"_s).toInt(), 500);
    QCOMPARE(first.value(u"height"_s).toInt(), 800);
    QCOMPARE(first.value(u"x"_s).toInt(), (1920 - 500) / 2);
    QCOMPARE(first.value(u"y"_s).toInt(), (1080 - 800) / 2);

    // The root is built and laid out: its navigator shows the first route, wrapped.
    QStringList visible;
    for (const QJsonValue& name : first.value(u"visibleWidgets"_s).toArray())
        visible.append(name.toString());
    for (const QString& part : {u"root"_s, u"navigator"_s, u"appWrapper"_s})
        QVERIFY2(visible.contains(part), qPrintable(visible.join(u", "_s)));
    QVERIFY2(visible.size() > 3, qPrintable(visible.join(u", "_s)));

    // What the first paint puts on screen is the root's own, opaque, in the light theme's
    // screen background: never the empty window behind it.
    const QImage picture(first.value(u"picture"_s).toString());
    QCOMPARE(picture.size(), QSize(500, 800));
    const QColor background(0xF0, 0xF4, 0xF9);
    for (const QPoint corner : {QPoint(0, 0), QPoint(499, 0), QPoint(0, 799), QPoint(499, 799)})
        QCOMPARE(picture.pixelColor(corner), background);
    QCOMPARE(picture.pixelColor(250, 400).alpha(), 255);
    // ...and the first screen draws on it: the picture is not one flat colour.
    bool drawn = false;
    for (int y = 0; y < picture.height() && !drawn; ++y) {
        for (int x = 0; x < picture.width() && !drawn; ++x)
            drawn = picture.pixelColor(x, y) != background;
    }
    QVERIFY(drawn);

    // The X server agrees: one window of the program, mapped with that title and geometry.
    const QStringList windows = run(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--pid"_s,
                                                   QString::number(m_program->processId())})
                                    .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(windows.size(), 1);
    QCOMPARE(run(u"xdotool"_s, {u"getwindowname"_s, windows.first()}), u"Raznu Scanvo"_s);
    const QString geometry = run(u"xdotool"_s, {u"getwindowgeometry"_s, windows.first()});
    QVERIFY2(geometry.contains(u"Geometry: 500x800"_s), qPrintable(geometry));
}

void TestMainWindow::closingTheWindowEndsTheRunWithZero() {
    // The whole application shuts down cleanly (under the sanitizers, with its stores open)
    // when the user closes the window.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_dir.filePath(u"first-paint.json"_s)), 30000);
    const QStringList windows = run(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--pid"_s,
                                                   QString::number(m_program->processId())})
                                    .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(windows.size(), 1);
    scanvo::test::askToClose(windows.first().toUInt());
    QVERIFY(m_program->waitForFinished(20000));
    QCOMPARE(m_program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program->exitCode(), 0);
}

SCANVO_TEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
