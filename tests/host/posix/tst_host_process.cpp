// The host program as a process, under Xvfb: the single instance, broken installations and
// the entry arguments. Each case lays out its own tree (RaznuScanvo and data/ beside it)
// with the test engine as the application library, and its own runtime folder.

#include "posix/window_close.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// One installed tree and the environment a start of it gets.
class HostTree {
public:
    enum class Library { TestEngine, Missing, NoEntry, NotALibrary, NoDataFolder };

    explicit HostTree(Library library = Library::TestEngine) {
        QDir root(m_dir.path());
        root.mkpath(u"runtime"_s);
        chmod(QFile::encodeName(runtimeDir()).constData(), S_IRWXU);
        root.mkpath(u"home"_s);
        QFile::copy(QStringLiteral(SCANVO_HOST_BINARY), program());
        if (library == Library::NoDataFolder)
            return;
        root.mkpath(u"data"_s);
        const QString target = root.filePath(u"data/libapp.so"_s);
        switch (library) {
        case Library::TestEngine:
            QFile::copy(QStringLiteral(SCANVO_TEST_ENGINE), target);
            break;
        case Library::NoEntry:
            QFile::copy(QStringLiteral(SCANVO_NO_ENTRY_LIBRARY), target);
            break;
        case Library::NotALibrary: {
            QFile file(target);
            if (file.open(QIODevice::WriteOnly))
                file.write("not a shared object\n");
            break;
        }
        case Library::Missing:
        case Library::NoDataFolder:
            break;
        }
    }

    QString program() const { return QDir(m_dir.path()).filePath(u"RaznuScanvo"_s); }
    QString runtimeDir() const { return QDir(m_dir.path()).filePath(u"runtime"_s); }
    QString homeDir() const { return QDir(m_dir.path()).filePath(u"home"_s); }
    QString logFile() const { return QDir(m_dir.path()).filePath(u"engine.log"_s); }

    // The session's runtime folder: the usual one, none, or one that does not exist.
    enum class Runtime { Present, Unset, Missing };

    QProcessEnvironment environment(Runtime runtime = Runtime::Present) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"SCANVO_DATA_DIR"_s);
        env.insert(u"HOME"_s, homeDir());
        env.insert(u"SCANVO_TEST_ENGINE_LOG"_s, logFile());
        switch (runtime) {
        case Runtime::Present:
            env.insert(u"XDG_RUNTIME_DIR"_s, runtimeDir());
            break;
        case Runtime::Unset:
            env.remove(u"XDG_RUNTIME_DIR"_s);
            break;
        case Runtime::Missing:
            env.insert(u"XDG_RUNTIME_DIR"_s, runtimeDir() + u"/gone"_s);
            break;
        }
        return env;
    }

    std::unique_ptr<QProcess> start(const QStringList& arguments = {},
                                    Runtime runtime = Runtime::Present) const {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment(runtime));
        process->start(program(), arguments);
        process->waitForStarted();
        return process;
    }

    // The engine log's entries of one process.
    QList<QJsonObject> logOf(qint64 pid) const {
        QList<QJsonObject> entries;
        QFile file(logFile());
        if (!file.open(QIODevice::ReadOnly))
            return entries;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QJsonObject entry = QJsonDocument::fromJson(line).object();
            if (!entry.isEmpty() && entry.value(u"pid"_s).toInteger() == pid)
                entries.append(entry);
        }
        return entries;
    }
    QStringList eventsOf(qint64 pid) const {
        QStringList events;
        for (const QJsonObject& entry : logOf(pid))
            events.append(entry.value(u"event"_s).toString());
        return events;
    }

private:
    QTemporaryDir m_dir;
};

// The visible top-level windows of a process, by the X server's own account.
QStringList visibleWindowsOf(qint64 pid) {
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(pid)});
    xdotool.waitForFinished(5000);
    return QString::fromLatin1(xdotool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QStringList visibleWindowsNamed(const QString& name) {
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u'^' + name + u'$'});
    xdotool.waitForFinished(5000);
    return QString::fromLatin1(xdotool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Waits for the one visible window of a started copy; a copy that ended says why. The
// engine's log says when the window was shown; the X server is asked only then, and seldom,
// since a busy Xvfb refuses connections that come too fast.
bool waitForWindow(const HostTree& tree, QProcess& process) {
    const qint64 pid = process.processId();
    for (int attempt = 0; attempt < 300; ++attempt) {
        if (process.state() == QProcess::NotRunning) {
            qWarning("the host ended with %d: %s", process.exitCode(),
                     process.readAllStandardError().constData());
            return false;
        }
        if (tree.eventsOf(pid).contains(u"shown"_s) && visibleWindowsOf(pid).size() == 1)
            return true;
        QTest::qWait(100);
    }
    qWarning("no window after 30 s; the host said: %s", process.readAllStandardError().constData());
    return false;
}

void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(5000);
}

} // namespace

class TestHostProcess : public QObject {
    Q_OBJECT

private slots:
    void secondStartEndsAtOnceAndLeavesTheFirstAlone();
    void lockWithoutRuntimeFolderIsPerUser_data();
    void lockWithoutRuntimeFolderIsPerUser();
    void startAfterTheFirstWasKilled();
    void closingTheWindowEndsTheRunWithZero();
    void brokenInstallationEndsWithOne_data();
    void brokenInstallationEndsWithOne();
    void entryArgumentsReachTheEngineAsUtf8();
    void laterStartHandsItsArgumentsToTheRunningCopy_data();
    void laterStartHandsItsArgumentsToTheRunningCopy();
    void requestSocketIsTheOwnersAndIgnoresWhatIsNoRequest();
};

void TestHostProcess::secondStartEndsAtOnceAndLeavesTheFirstAlone() {
    HostTree tree;
    auto first = tree.start();
    QVERIFY(waitForWindow(tree, *first));
    const QStringList firstWindows = visibleWindowsOf(first->processId());

    auto second = tree.start();
    const qint64 secondPid = second->processId();
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(second->readAllStandardError(), QByteArray());
    // It left before loading the library, so it made no window at all.
    QCOMPARE(tree.eventsOf(secondPid), QStringList());

    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(visibleWindowsOf(first->processId()), firstWindows);
    QCOMPARE(visibleWindowsNamed(u"Raznu Scanvo"_s), firstWindows);
    QCOMPARE(tree.eventsOf(first->processId()).count(u"shown"_s), 1);
    stop(*first);
}

void TestHostProcess::lockWithoutRuntimeFolderIsPerUser_data() {
    QTest::addColumn<HostTree::Runtime>("runtime");
    QTest::newRow("unset") << HostTree::Runtime::Unset;
    QTest::newRow("missing folder") << HostTree::Runtime::Missing;
}

void TestHostProcess::lockWithoutRuntimeFolderIsPerUser() {
    QFETCH(HostTree::Runtime, runtime);
    HostTree tree;
    auto first = tree.start({}, runtime);
    QVERIFY(waitForWindow(tree, *first));

    // Kept under the user's home, never in a folder that every user can write to.
    const QString lockFile = tree.homeDir() + u"/.cache/RaznuScanvo/raznu-scanvo.lock"_s;
    QVERIFY(QFile::exists(lockFile));
    QCOMPARE(QFile::permissions(lockFile) &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    // The check is in force: no line about starting without it.
    QVERIFY(!first->readAllStandardError().contains("single-instance"));

    auto second = tree.start({}, runtime);
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(tree.eventsOf(second->processId()), QStringList());
    stop(*first);
}

void TestHostProcess::startAfterTheFirstWasKilled() {
    HostTree tree;
    auto first = tree.start();
    QVERIFY(waitForWindow(tree, *first));
    first->kill(); // SIGKILL: no chance to release anything itself
    QVERIFY(first->waitForFinished(5000));
    QCOMPARE(first->exitStatus(), QProcess::CrashExit);

    auto next = tree.start();
    QVERIFY(waitForWindow(tree, *next));
    QCOMPARE(next->state(), QProcess::Running);
    stop(*next);
}

void TestHostProcess::closingTheWindowEndsTheRunWithZero() {
    HostTree tree;
    auto first = tree.start();
    QVERIFY(waitForWindow(tree, *first));
    const qint64 pid = first->processId();
    scanvo::test::askToClose(visibleWindowsOf(pid).first().toUInt());
    QVERIFY2(first->waitForFinished(20000), qPrintable(tree.eventsOf(pid).join(u", "_s)));
    QCOMPARE(first->exitStatus(), QProcess::NormalExit);
    QCOMPARE(first->exitCode(), 0);
    // The engine went with the window, and the lock with the process: the next start runs.
    QVERIFY2(tree.eventsOf(pid).contains(u"destroyed"_s), qPrintable(tree.eventsOf(pid).join(u", "_s)));
    auto next = tree.start();
    QVERIFY(waitForWindow(tree, *next));
    stop(*next);
}

void TestHostProcess::brokenInstallationEndsWithOne_data() {
    QTest::addColumn<HostTree::Library>("library");
    QTest::addColumn<QString>("named");
    QTest::newRow("no data folder") << HostTree::Library::NoDataFolder << u"the data folder is missing: "_s;
    QTest::newRow("no library") << HostTree::Library::Missing << u"the application library is missing: "_s;
    QTest::newRow("no entry") << HostTree::Library::NoEntry << u"the entry scanvo_engine_entry is missing"_s;
    QTest::newRow("not a library") << HostTree::Library::NotALibrary
                                   << u"cannot load the application library "_s;
}

void TestHostProcess::brokenInstallationEndsWithOne() {
    QFETCH(HostTree::Library, library);
    QFETCH(QString, named);
    HostTree tree(library);
    auto process = tree.start();
    QVERIFY(process->waitForFinished(10000));
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(process->exitCode(), 1);

    const QString error = QString::fromUtf8(process->readAllStandardError());
    QCOMPARE(error.count(u'\n'), 1);
    QVERIFY2(error.startsWith(u"RaznuScanvo: "_s + named), qPrintable(error));
    QVERIFY2(error.contains(u"/data"_s), qPrintable(error));
    QCOMPARE(process->readAllStandardOutput(), QByteArray());
    QCOMPARE(visibleWindowsNamed(u"Raznu Scanvo"_s), QStringList());
    QVERIFY(!QFile::exists(tree.logFile()));
}

void TestHostProcess::entryArgumentsReachTheEngineAsUtf8() {
    HostTree tree;
    // Through the shell, so that one argument can be bytes that are no UTF-8 at all.
    QProcess process;
    process.setProcessEnvironment(tree.environment());
    process.start(u"/bin/sh"_s, {u"-c"_s, u"exec \"$0\" \"$1\" \"$2\" \"$(printf '\\377\\376')\""_s,
                                 tree.program(), u"سلام دنیا"_s, u"--flag=ü"_s});
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(tree.eventsOf(process.processId()).contains(u"shown"_s), 15000);

    const QList<QJsonObject> log = tree.logOf(process.processId());
    QVERIFY(!log.isEmpty());
    QCOMPARE(log.first().value(u"event"_s).toString(), u"engine"_s);
    QCOMPARE(log.first().value(u"arguments"_s).toArray(),
             QJsonArray({u"سلام دنیا"_s, u"--flag=ü"_s, QString()}));
    QCOMPARE(QDir(log.first().value(u"dataFolder"_s).toString()).canonicalPath(),
             QDir(QFileInfo(tree.program()).absolutePath() + u"/data"_s).canonicalPath());

    // The view of 1280 × 720 logical units, the native services in their order, one frame
    // drawn before the window was shown.
    QStringList services;
    for (const QJsonObject& entry : log) {
        if (entry.value(u"event"_s).toString() == u"view") {
            QCOMPARE(entry.value(u"width"_s).toInt(), 1280);
            QCOMPARE(entry.value(u"height"_s).toInt(), 720);
        }
        if (entry.value(u"event"_s).toString() == u"registrar")
            services.append(entry.value(u"name"_s).toString());
    }
    QCOMPARE(services, QStringList({u"connectivity_monitor"_s, u"file_selector"_s, u"push_messaging"_s,
                                    u"secure_storage"_s, u"screen_query"_s, u"share_sheet"_s,
                                    u"url_launcher"_s, u"window_manager"_s}));
    const QStringList events = tree.eventsOf(process.processId());
    QVERIFY(events.indexOf(u"frame"_s) < events.indexOf(u"shown"_s));
    stop(process);
}

void TestHostProcess::laterStartHandsItsArgumentsToTheRunningCopy_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("plain start") << QStringList();
    QTest::newRow("capture") << QStringList{u"--capture"_s};
    QTest::newRow("several, Persian") << QStringList{u"--capture"_s, u"سلام دنیا"_s, QString()};
}

void TestHostProcess::laterStartHandsItsArgumentsToTheRunningCopy() {
    QFETCH(QStringList, arguments);
    HostTree tree;
    auto first = tree.start();
    QVERIFY(waitForWindow(tree, *first));

    auto later = tree.start(arguments);
    QVERIFY(later->waitForFinished(10000));
    QCOMPARE(later->exitCode(), 0);
    QCOMPARE(later->readAllStandardError(), QByteArray());
    QCOMPARE(tree.eventsOf(later->processId()), QStringList()); // it loaded nothing

    // The running copy's engine got them, once, on its own thread.
    QTRY_VERIFY_WITH_TIMEOUT(tree.eventsOf(first->processId()).contains(u"request"_s), 10000);
    QList<QJsonObject> requests;
    for (const QJsonObject& entry : tree.logOf(first->processId())) {
        if (entry.value(u"event"_s).toString() == u"request")
            requests.append(entry);
    }
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().value(u"arguments"_s).toArray(), QJsonArray::fromStringList(arguments));
    QCOMPARE(first->state(), QProcess::Running);
    stop(*first);
}

void TestHostProcess::requestSocketIsTheOwnersAndIgnoresWhatIsNoRequest() {
    HostTree tree;
    auto first = tree.start();
    QVERIFY(waitForWindow(tree, *first));
    const QString socketPath = tree.runtimeDir() + u"/raznu-scanvo.socket"_s;
    struct stat info {};
    QCOMPARE(lstat(QFile::encodeName(socketPath).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    QCOMPARE(info.st_mode & (S_IRWXG | S_IRWXO), mode_t(0)); // the owner's alone
    QCOMPARE(info.st_uid, geteuid());
    // Beside the other lock too.
    QVERIFY(QFile::exists(tree.homeDir() + u"/.cache/RaznuScanvo/raznu-scanvo.socket"_s));

    // A message without its closing zero byte, and one that never ends, are no request; the
    // channel still takes the next real one.
    QLocalSocket broken;
    broken.connectToServer(socketPath);
    QVERIFY(broken.waitForConnected(5000));
    broken.write("--capture");
    broken.flush();
    broken.disconnectFromServer();
    QLocalSocket silent;
    silent.connectToServer(socketPath);
    QVERIFY(silent.waitForConnected(5000));
    auto later = tree.start({u"--capture"_s});
    QVERIFY(later->waitForFinished(10000));
    QCOMPARE(later->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(tree.eventsOf(first->processId()).contains(u"request"_s), 15000);
    QCOMPARE(tree.eventsOf(first->processId()).count(u"request"_s), 1);

    // Closing the window removes the sockets with the lock.
    scanvo::test::askToClose(visibleWindowsOf(first->processId()).first().toUInt());
    QVERIFY(first->waitForFinished(20000));
    QCOMPARE(first->exitCode(), 0);
    QVERIFY(!QFile::exists(socketPath));
}

SCANVO_TEST_MAIN(TestHostProcess)
#include "tst_host_process.moc"
