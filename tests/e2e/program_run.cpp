#include "program_run.h"

#include "support/test_paths.h"

#include <QDir>
#include <QFile>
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

} // namespace

ProgramRun::ProgramRun() {
    QDir root(m_dir.path());
    for (const QString& folder : {u"home/Documents"_s, u"runtime"_s, u"config"_s, u"data"_s, u"cache"_s})
        root.mkpath(folder);
    chmod(QFile::encodeName(root.filePath(u"runtime"_s)).constData(), S_IRWXU);
}

ProgramRun::~ProgramRun() {
    m_socket.reset();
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

bool ProgramRun::start(const QStringList& arguments) {
    m_socket.reset();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(environment());
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    m_process->start(QStringLiteral(SCANVO_HOST_BINARY), arguments);
    if (!m_process->waitForStarted()) {
        m_error = u"the program did not start: "_s + m_process->errorString();
        return false;
    }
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
    m_socket = std::move(socket);
    return true;
}

std::unique_ptr<QProcess> ProgramRun::startAnother(const QStringList& arguments) const {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = environment();
    env.remove(u"SCANVO_TEST_DRIVER"_s);
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(QStringLiteral(SCANVO_HOST_BINARY), arguments);
    return process;
}

QJsonObject ProgramRun::ask(const QJsonObject& request) {
    if (!m_socket || m_socket->state() != QLocalSocket::ConnectedState)
        return {};
    m_socket->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    m_socket->flush();
    while (!m_socket->canReadLine()) {
        if (!m_socket->waitForReadyRead(10000))
            return {};
    }
    return QJsonDocument::fromJson(m_socket->readLine()).object();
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
    const QString folder = screenshotDir() + u"/e2e"_s;
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name + u".png"_s;
    // Screens slide and fade in: the picture is kept once two grabs in a row agree.
    QImage previous;
    for (int attempt = 0; attempt < 30; ++attempt) {
        QFile::remove(path);
        if (!ask({{u"command"_s, u"grab"_s}, {u"path"_s, path}}).value(u"saved"_s).toBool())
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
    const QPoint centre = widget.rect.center();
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
    const QPoint centre = screenRect.center();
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
    return QDir(m_dir.path()).filePath(u"home/Documents/"_s + name);
}

QString ProgramRun::preferencesFile() const {
    return QDir(m_dir.path()).filePath(u"config/RaznuScanvo/preferences.ini"_s);
}

QString ProgramRun::appDataFolder() const {
    return QDir(m_dir.path()).filePath(u"data/RaznuScanvo"_s);
}

} // namespace scanvo::test
