#include "program_run.h"

#include "support/gateway_process.h"
#include "support/test_paths.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace scanvo::test {

namespace {

void runXdotool(const QStringList& arguments) {
    QProcess tool;
    tool.start(u"xdotool"_s, arguments);
    tool.waitForFinished(10000);
}

// Wine passes its environment on to Windows programs: only what Wine itself needs, never the
// Linux program's Qt and test settings.
QProcessEnvironment wineEnvironment(const QString& prefix) {
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment env;
    for (const QString& name :
         {u"PATH"_s, u"DISPLAY"_s, u"XAUTHORITY"_s, u"HOME"_s, u"USER"_s, u"TMPDIR"_s}) {
        if (system.contains(name))
            env.insert(name, system.value(name));
    }
    env.insert(u"LANG"_s, u"C.UTF-8"_s);
    env.insert(u"WINEPREFIX"_s, prefix);
    env.insert(u"WINEDEBUG"_s, u"-all"_s);
    env.insert(u"WINEDLLOVERRIDES"_s, u"mscoree,mshtml="_s);
    return env;
}

} // namespace

GatewayData::GatewayData(const QJsonObject& changes) {
    const QDir source(QStringLiteral(SCANVO_SOURCE_DIR "/gateway/data"));
    QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = m_dir.filePath(source.relativeFilePath(from));
        QDir().mkpath(QFileInfo(to).path());
        QFile::copy(from, to);
    }
    QFile file(m_dir.filePath(u"startup.json"_s));
    file.open(QIODevice::ReadOnly);
    QJsonObject answer = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    for (auto i = changes.begin(); i != changes.end(); ++i)
        answer.insert(i.key(), i.value());
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QJsonDocument(answer).toJson());
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ProgramRun::ProgramRun() {
    QDir root(m_dir.path());
    for (const QString& folder : {u"home/Documents"_s, u"runtime"_s, u"config"_s, u"data"_s, u"cache"_s})
        root.mkpath(folder);
    chmod(QFile::encodeName(root.filePath(u"runtime"_s)).constData(), S_IRWXU);
}

ProgramRun::ProgramRun(const WineTarget& wine)
    : m_wine(wine) {
    // One machine, fresh: the user's documents and local application data start empty.
    for (const QString& folder : {u"Documents"_s, u"AppData/Local/RaznuScanvo"_s}) {
        QDir dir(userFolder() + u'/' + folder);
        dir.removeRecursively();
        dir.mkpath(u"."_s);
    }
}

ProgramRun::~ProgramRun() {
    closeLink();
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(10000);
    }
}

void ProgramRun::setGateway(const QString& origin, const QByteArray& signingKey,
                            const QByteArray& clientToken) {
    QFile file(QDir(m_dir.path()).filePath(u"settings.ini"_s));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write("gatewayOrigin=\"" + origin.toUtf8() + "\"\n");
    file.write("signingKey=\"" + signingKey + "\"\n");
    file.write("clientToken=\"" + clientToken + "\"\n");
    file.write("websiteUrl=\"" + origin.toUtf8() + "/static/pages/about.html\"\n");
}

QProcessEnvironment ProgramRun::environment() const {
    const QDir root(m_dir.path());
    if (m_wine) {
        QProcessEnvironment env = wineEnvironment(m_wine->prefix);
        env.insert(u"SCANVO_SETTINGS"_s, programPath(root.filePath(u"settings.ini"_s)));
        // A pipe name inside Wine, one per run.
        env.insert(u"SCANVO_TEST_DRIVER"_s, u"scanvo-test-driver-"_s + QFileInfo(m_dir.path()).fileName());
        if (!m_pickedImage.isEmpty())
            env.insert(u"SCANVO_TEST_PICKED_IMAGE"_s, programPath(m_pickedImage));
        return env;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program finds its data/ beside itself, as installed.
    env.remove(u"SCANVO_DATA_DIR"_s);
    env.insert(u"HOME"_s, root.filePath(u"home"_s));
    env.insert(u"XDG_RUNTIME_DIR"_s, root.filePath(u"runtime"_s));
    env.insert(u"XDG_CONFIG_HOME"_s, root.filePath(u"config"_s));
    env.insert(u"XDG_DATA_HOME"_s, root.filePath(u"data"_s));
    env.insert(u"XDG_CACHE_HOME"_s, root.filePath(u"cache"_s));
    env.insert(u"SCANVO_SETTINGS"_s, root.filePath(u"settings.ini"_s));
    env.insert(u"SCANVO_KEY_STORE"_s, u"file"_s);
    env.insert(u"SCANVO_TEST_DRIVER"_s, root.filePath(u"runtime/driver"_s));
    if (!m_pickedImage.isEmpty())
        env.insert(u"SCANVO_TEST_PICKED_IMAGE"_s, m_pickedImage);
    return env;
}

std::unique_ptr<QProcess> ProgramRun::launch(const QProcessEnvironment& env,
                                             const QStringList& arguments) const {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    if (m_wine)
        process->start(u"wine"_s, QStringList{m_wine->program} + arguments);
    else
        process->start(QStringLiteral(SCANVO_HOST_BINARY), arguments);
    return process;
}

void ProgramRun::closeLink() {
    // The bridge ends by itself once its input closes; a socket just closes.
    if (auto* bridge = qobject_cast<QProcess*>(m_link.get())) {
        bridge->closeWriteChannel();
        if (!bridge->waitForFinished(5000))
            bridge->kill();
        bridge->waitForFinished(5000);
    }
    m_link.reset();
}

bool ProgramRun::start(const QStringList& arguments) {
    closeLink();
    if (m_wine) {
        // The prefix's server, started on its own and kept until the test ends it: the program
        // and the bridge then never race each other to start it.
        QProcess server;
        server.setProcessEnvironment(wineEnvironment(m_wine->prefix));
        server.start(u"wineserver"_s, {u"--persistent"_s});
        server.waitForFinished(30000);
        // Wine's own services start with the prefix's first program and outlive it: started
        // here by a program that does nothing, with no output, they never hold this test's
        // output open (ctest would wait for them after a failure).
        QProcess services;
        services.setProcessEnvironment(wineEnvironment(m_wine->prefix));
        services.setStandardInputFile(QProcess::nullDevice());
        services.setStandardOutputFile(QProcess::nullDevice());
        services.setStandardErrorFile(QProcess::nullDevice());
        services.start(u"wine"_s, {u"cmd.exe"_s, u"/c"_s, u"exit"_s});
        services.waitForFinished(60000);
    }
    m_process = launch(environment(), arguments);
    if (!m_process->waitForStarted()) {
        m_error = u"the program did not start: "_s + m_process->errorString();
        return false;
    }
    return m_wine ? connectThroughBridge() : connectToDriver();
}

bool ProgramRun::connectToDriver() {
    // The test socket opens with the window; the first frame follows at once.
    auto socket = std::make_unique<QLocalSocket>();
    for (int attempt = 0; attempt < 600; ++attempt) {
        socket->connectToServer(QDir(m_dir.path()).filePath(u"runtime/driver"_s));
        if (socket->waitForConnected(100))
            break;
        if (m_process->state() == QProcess::NotRunning) {
            m_error = u"the program ended before its window was up"_s;
            return false;
        }
        QTest::qWait(50);
    }
    if (socket->state() != QLocalSocket::ConnectedState) {
        m_error = u"no answer on the program's test socket"_s;
        return false;
    }
    m_link = std::move(socket);
    return true;
}

bool ProgramRun::connectThroughBridge() {
    // The bridge waits for the program's pipe and says "ready" once it is through.
    auto bridge = std::make_unique<QProcess>();
    bridge->setProcessEnvironment(wineEnvironment(m_wine->prefix));
    bridge->setProcessChannelMode(QProcess::SeparateChannels);
    bridge->setReadChannel(QProcess::StandardOutput);
    bridge->start(u"wine"_s, {m_wine->bridge, environment().value(u"SCANVO_TEST_DRIVER"_s)});
    QElapsedTimer waited;
    waited.start();
    while (!bridge->canReadLine() && waited.elapsed() < 120000) {
        if (bridge->state() == QProcess::NotRunning || m_process->state() == QProcess::NotRunning)
            break;
        bridge->waitForReadyRead(100);
    }
    if (!bridge->canReadLine() || bridge->readLine().trimmed() != "ready") {
        m_error = m_process->state() == QProcess::NotRunning
                      ? u"the program ended before its window was up"_s
                      : u"no answer on the program's test pipe: "_s +
                            QString::fromLocal8Bit(bridge->readAllStandardError());
        bridge->kill();
        bridge->waitForFinished(10000);
        return false;
    }
    m_link = std::move(bridge);
    return true;
}

std::unique_ptr<QProcess> ProgramRun::startAnother(const QStringList& arguments) const {
    QProcessEnvironment env = environment();
    env.remove(u"SCANVO_TEST_DRIVER"_s);
    return launch(env, arguments);
}

QJsonObject ProgramRun::ask(const QJsonObject& request) {
    return askLine(QJsonDocument(request).toJson(QJsonDocument::Compact));
}

QJsonObject ProgramRun::askLine(const QByteArray& line) {
    if (!m_link || !m_link->isOpen())
        return {};
    if (auto* socket = qobject_cast<QLocalSocket*>(m_link.get());
        socket != nullptr && socket->state() != QLocalSocket::ConnectedState)
        return {};
    m_link->write(line + '\n');
    if (auto* socket = qobject_cast<QLocalSocket*>(m_link.get()))
        socket->flush();
    while (!m_link->canReadLine()) {
        if (!m_link->waitForReadyRead(10000))
            return {};
    }
    return QJsonDocument::fromJson(m_link->readLine()).object();
}

QPoint ProgramRun::toScreen(const QPoint& reported) {
    if (!m_wine)
        return reported;
    // Qt reports the places of a view inside a foreign window off by the window's frame under
    // Wine; Windows itself knows where the client area is: the same shift applies to all.
    const QJsonObject where = askLine("#where");
    const auto view = find(u"engineView"_s);
    if (where.isEmpty() || !view)
        return reported;
    return reported + QPoint(where.value(u"x"_s).toInt(), where.value(u"y"_s).toInt()) - view->rect.topLeft();
}

QList<ShownWidget> ProgramRun::widgets() {
    QList<ShownWidget> shown;
    const QJsonArray list = ask({{u"command"_s, u"widgets"_s}}).value(u"widgets"_s).toArray();
    for (const QJsonValue& value : list) {
        const QJsonObject o = value.toObject();
        ShownWidget w;
        w.name = o.value(u"name"_s).toString();
        w.className = o.value(u"class"_s).toString();
        w.text = o.value(u"text"_s).toString();
        w.selectedText = o.value(u"selectedText"_s).toString();
        w.accessibleName = o.value(u"accessibleName"_s).toString();
        w.rect = QRect(o.value(u"x"_s).toInt(), o.value(u"y"_s).toInt(), o.value(u"width"_s).toInt(),
                       o.value(u"height"_s).toInt());
        w.focus = o.value(u"focus"_s).toBool();
        w.enabled = o.value(u"enabled"_s).toBool(true);
        w.button = o.value(u"button"_s).toBool();
        w.textFits = o.value(u"textFits"_s).toBool(true);
        if (o.contains(u"checked"_s))
            w.checked = o.value(u"checked"_s).toBool();
        for (const QJsonValue& itemValue : o.value(u"items"_s).toArray()) {
            const QJsonObject i = itemValue.toObject();
            ShownItem item;
            item.row = i.value(u"row"_s).toInt();
            item.rect = QRect(i.value(u"x"_s).toInt(), i.value(u"y"_s).toInt(), i.value(u"width"_s).toInt(),
                              i.value(u"height"_s).toInt());
            for (const QJsonValue& text : i.value(u"texts"_s).toArray())
                item.texts.append(text.toString());
            item.picture = i.value(u"picture"_s).toBool();
            w.items.append(item);
        }
        shown.append(w);
    }
    return shown;
}

std::optional<ShownWidget> ProgramRun::find(const QString& name) {
    const QList<ShownWidget> all = findAll(name);
    return all.isEmpty() ? std::nullopt : std::optional<ShownWidget>(all.first());
}

QList<ShownWidget> ProgramRun::findAll(const QString& name) {
    QList<ShownWidget> found;
    for (const ShownWidget& widget : widgets()) {
        if (widget.name == name)
            found.append(widget);
    }
    return found;
}

std::optional<ShownWidget> ProgramRun::findText(const QString& text) {
    for (const ShownWidget& widget : widgets()) {
        if (widget.text == text)
            return widget;
    }
    return std::nullopt;
}

QString ProgramRun::clipboardText() {
    return ask({{u"command"_s, u"clipboard"_s}}).value(u"text"_s).toString();
}

QImage ProgramRun::screenshot(const QString& name) {
    const QString folder = screenshotDir() + (m_wine ? u"/wine-app"_s : u"/e2e"_s);
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name + u".png"_s;
    // Screens slide and fade in: the picture is kept once two grabs in a row agree.
    QImage previous;
    for (int attempt = 0; attempt < 30; ++attempt) {
        QFile::remove(path);
        if (!ask({{u"command"_s, u"grab"_s}, {u"path"_s, programPath(path)}}).value(u"saved"_s).toBool())
            return {};
        QImage current(path);
        if (!previous.isNull() && current == previous)
            return current;
        previous = current;
        QTest::qWait(150);
    }
    return previous;
}

void ProgramRun::pointAt(const ShownWidget& widget) {
    const QPoint centre = toScreen(widget.rect.center());
    runXdotool({u"mousemove"_s, QString::number(centre.x()), QString::number(centre.y())});
}

void ProgramRun::drag(const QPoint& from, const QPoint& to) {
    runXdotool({u"mousemove"_s, QString::number(from.x()), QString::number(from.y())});
    runXdotool({u"mousedown"_s, u"1"_s});
    constexpr int steps = 8;
    for (int step = 1; step <= steps; ++step) {
        const QPoint at = from + (to - from) * step / steps;
        runXdotool({u"mousemove"_s, QString::number(at.x()), QString::number(at.y())});
    }
    runXdotool({u"mouseup"_s, u"1"_s});
}

void ProgramRun::click(const ShownWidget& widget) {
    clickAt(widget.rect);
}

void ProgramRun::clickAt(const QRect& screenRect) {
    const QPoint centre = toScreen(screenRect.center());
    runXdotool({u"mousemove"_s, QString::number(centre.x()), QString::number(centre.y())});
    runXdotool({u"click"_s, u"1"_s});
}

void ProgramRun::click(const QString& name) {
    if (const auto widget = find(name))
        click(*widget);
}

void ProgramRun::key(const QString& keys) {
    runXdotool({u"key"_s, keys});
}

QString ProgramRun::documentsFile(const QString& name) const {
    if (m_wine)
        return userFolder() + u"/Documents/"_s + name;
    return QDir(m_dir.path()).filePath(u"home/Documents/"_s + name);
}

QString ProgramRun::preferencesFile() const {
    if (m_wine)
        return appDataFolder() + u"/preferences.ini"_s;
    return QDir(m_dir.path()).filePath(u"config/RaznuScanvo/preferences.ini"_s);
}

QString ProgramRun::appDataFolder() const {
    if (m_wine)
        return userFolder() + u"/AppData/Local/RaznuScanvo"_s;
    return QDir(m_dir.path()).filePath(u"data/RaznuScanvo"_s);
}

QString ProgramRun::programPath(const QString& path) const {
    // Wine's drive Z: is the root of this machine; Qt on Windows takes forward slashes.
    return m_wine ? u"Z:"_s + QFileInfo(path).absoluteFilePath() : path;
}

QString ProgramRun::userFolder() const {
    // The prefix's one user (Wine names it after the account that made the prefix).
    const QDir users(m_wine->prefix + u"/drive_c/users"_s);
    for (const QString& name : users.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (name != u"Public")
            return users.filePath(name);
    }
    return users.filePath(u"nobody"_s);
}

bool startAgainst(ProgramRun& run, const GatewayProcess& gateway, const QStringList& arguments) {
    run.setGateway(gateway.origin(), gateway.signingKey(), gateway.clientToken());
    return run.start(arguments);
}

void leaveThroughExitDialog(ProgramRun& run, const QString& screenshotName) {
    run.pointAt(*run.find(u"splashScreen"_s));
    run.key(u"Escape"_s);
    QTRY_VERIFY_WITH_TIMEOUT(run.find(u"exitDialog"_s).has_value(), 10000);
    QVERIFY(run.findText(u"خروج از برنامه"_s).has_value());
    QVERIFY(!run.screenshot(screenshotName).isNull());
    run.click(*run.findText(u"خیر"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!run.find(u"exitDialog"_s).has_value(), 10000);
    QCOMPARE(run.process().state(), QProcess::Running);
    run.key(u"Escape"_s);
    QTRY_VERIFY_WITH_TIMEOUT(run.findText(u"بله"_s).has_value(), 10000);
    run.click(*run.findText(u"بله"_s));
}

} // namespace scanvo::test
