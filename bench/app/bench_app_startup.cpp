// Start-up time and resident memory of the whole program beside the floor of Qt Widgets.
//
// The program: RaznuScanvo of this build against a local scanvo-gateway, in fresh folders;
// start-up is the time from just before the process is started to the first expose of its
// window (the splash screen's first frame, stamped by the program on the steady clock), memory
// the resident set once the main menu is up and has settled.
// The floor: this executable run again with --floor, a QApplication with one window showing
// one Persian label in the same font, measured the same way.
//
//     scripts/with-xvfb build/bench/bench/app/scanvo-bench-app-startup [runs]

#include "support/gateway_process.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/stat.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

qint64 steadyNowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// --- the floor: one window, one Persian label ---

class FirstExpose : public QObject {
public:
    explicit FirstExpose(QString path)
        : m_path(std::move(path)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_done && event->type() == QEvent::Expose) {
            m_done = true;
            QFile file(m_path);
            if (file.open(QIODevice::WriteOnly))
                file.write(QJsonDocument(QJsonObject{{u"steadyClockUs"_s, steadyNowUs()}}).toJson());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_path;
    bool m_done = false;
};

int runFloor(int argc, char** argv, const QString& log) {
    QApplication app(argc, argv);
    const int id =
        QFontDatabase::addApplicationFont(QStringLiteral(SCANVO_FONT_DIR "/Vazirmatn-Regular.ttf"));
    if (id >= 0)
        app.setFont(QFont(QFontDatabase::applicationFontFamilies(id).value(0), 14));
    app.setLayoutDirection(Qt::RightToLeft);
    QWidget window;
    window.setWindowTitle(u"floor"_s);
    window.resize(500, 800);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(u"از ابتدا تا لبخند رضایت با شما هستیم"_s), 0, Qt::AlignCenter);
    window.winId();
    FirstExpose probe(log);
    window.windowHandle()->installEventFilter(&probe);
    window.show();
    return app.exec();
}

// --- measuring ---

qint64 residentKb(qint64 pid) {
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Waits (events running) until `done` holds or `ms` have passed.
template <typename F>
bool waitFor(F done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

qint64 stampIn(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return QJsonDocument::fromJson(file.readAll()).object().value(u"steadyClockUs"_s).toInteger(-1);
}

struct Sample {
    double firstFrameMs = -1;
    double residentMb = -1;
};

constexpr int kSettleMs = 2000; // after the screen is up, before memory is read

Sample measureFloor(const QString& self) {
    QTemporaryDir dir;
    const QString log = dir.filePath(u"expose.json"_s);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    const qint64 started = steadyNowUs();
    process.start(self, {u"--floor"_s, log});
    Sample sample;
    if (!waitFor([&] { return stampIn(log) > 0; }, 30000))
        return sample;
    sample.firstFrameMs = double(stampIn(log) - started) / 1000.0;
    QThread::msleep(kSettleMs);
    sample.residentMb = double(residentKb(process.processId())) / 1024.0;
    process.kill();
    process.waitForFinished();
    return sample;
}

bool mainMenuUp(QLocalSocket& socket) {
    socket.write("{\"command\":\"widgets\"}\n");
    socket.flush();
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(5000))
            return false;
    }
    const QJsonArray widgets =
        QJsonDocument::fromJson(socket.readLine()).object().value(u"widgets"_s).toArray();
    return std::any_of(widgets.begin(), widgets.end(), [](const QJsonValue& w) {
        return w.toObject().value(u"name"_s).toString() == u"mainMenu";
    });
}

Sample measureProgram(scanvo::test::GatewayProcess& gateway) {
    QTemporaryDir dir;
    QDir root(dir.path());
    for (const QString& folder : {u"home/Documents"_s, u"runtime"_s, u"config"_s, u"data"_s, u"cache"_s})
        root.mkpath(folder);
    chmod(QFile::encodeName(root.filePath(u"runtime"_s)).constData(), S_IRWXU);
    QFile settings(root.filePath(u"settings.ini"_s));
    if (settings.open(QIODevice::WriteOnly)) {
        settings.write("gatewayOrigin=\"" + gateway.origin().toUtf8() + "\"\nsigningKey=\"" +
                       gateway.signingKey() + "\"\nclientToken=\"" + gateway.clientToken() + "\"\n");
        settings.close();
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"SCANVO_DATA_DIR"_s);
    env.insert(u"HOME"_s, root.filePath(u"home"_s));
    env.insert(u"XDG_RUNTIME_DIR"_s, root.filePath(u"runtime"_s));
    env.insert(u"XDG_CONFIG_HOME"_s, root.filePath(u"config"_s));
    env.insert(u"XDG_DATA_HOME"_s, root.filePath(u"data"_s));
    env.insert(u"XDG_CACHE_HOME"_s, root.filePath(u"cache"_s));
    env.insert(u"SCANVO_SETTINGS"_s, settings.fileName());
    env.insert(u"SCANVO_KEY_STORE"_s, u"file"_s);
    env.insert(u"SCANVO_FIRST_PAINT_LOG"_s, root.filePath(u"first-paint.json"_s));
    env.insert(u"SCANVO_TEST_DRIVER"_s, root.filePath(u"runtime/driver"_s));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 started = steadyNowUs();
    process.start(QStringLiteral(SCANVO_HOST_BINARY), {});
    Sample sample;
    const QString log = root.filePath(u"first-paint.json"_s);
    if (!waitFor([&] { return stampIn(log) > 0; }, 30000))
        return sample;
    sample.firstFrameMs = double(stampIn(log) - started) / 1000.0;

    QLocalSocket socket;
    socket.connectToServer(root.filePath(u"runtime/driver"_s));
    if (socket.waitForConnected(5000) && waitFor([&] { return mainMenuUp(socket); }, 60000)) {
        QThread::msleep(kSettleMs);
        sample.residentMb = double(residentKb(process.processId())) / 1024.0;
    }
    process.kill();
    process.waitForFinished();
    return sample;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--floor")
        return runFloor(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "needs a display: scripts/with-xvfb %s\n", argv[0]);
        return 1;
    }
    scanvo::test::GatewayProcess gateway;
    scanvo::test::GatewayProcess::Options options;
    options.keepLog = false;
    if (!gateway.start(options)) {
        std::fprintf(stderr, "scanvo-gateway: %s\n", qPrintable(gateway.errorString()));
        return 1;
    }

    std::vector<double> programFrame, programMemory, floorFrame, floorMemory;
    for (int i = 0; i < runs; ++i) {
        // Alternating, so that a busy moment of the machine falls on both.
        const Sample floor = measureFloor(QCoreApplication::applicationFilePath());
        const Sample program = measureProgram(gateway);
        if (floor.firstFrameMs < 0 || program.firstFrameMs < 0 || program.residentMb < 0) {
            std::fprintf(stderr, "run %d: a start did not reach its screen\n", i + 1);
            return 1;
        }
        floorFrame.push_back(floor.firstFrameMs);
        floorMemory.push_back(floor.residentMb);
        programFrame.push_back(program.firstFrameMs);
        programMemory.push_back(program.residentMb);
        std::printf("run %d: program %.1f ms, %.1f MB; floor %.1f ms, %.1f MB\n", i + 1, program.firstFrameMs,
                    program.residentMb, floor.firstFrameMs, floor.residentMb);
    }
    const double pf = median(programFrame), pm = median(programMemory);
    const double ff = median(floorFrame), fm = median(floorMemory);
    std::printf("\nmedian of %d runs                     program     floor   ratio\n", runs);
    std::printf("process start to first frame (ms)  %9.1f %9.1f %7.2f\n", pf, ff, pf / ff);
    std::printf("resident memory at main menu (MB)  %9.1f %9.1f %7.2f\n", pm, fm, pm / fm);
    return 0;
}
