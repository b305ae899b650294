#include "cluster_process.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace scanvo::test {

namespace {

QString script() {
    return QStringLiteral(SCANVO_SOURCE_ROOT "/scripts/cluster");
}

// Runs the script and returns its exit code, with what it printed in `output`.
int runScript(const QStringList& arguments, QByteArray& output, int timeoutMs) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"SCANVO_GATEWAY_BIN"_s, QStringLiteral(SCANVO_GATEWAY_BINARY));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(u"bash"_s, QStringList{script()} + arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        output = process.readAll() + "\n(timed out)";
        return -1;
    }
    output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QByteArray iniValue(const QByteArray& ini, const QByteArray& key) {
    for (const QByteArray& line : ini.split('\n'))
        if (line.startsWith(key + "=\"") && line.endsWith('"'))
            return line.mid(key.size() + 2, line.size() - key.size() - 3);
    return {};
}

} // namespace

ClusterProcess::~ClusterProcess() {
    down();
}

QByteArray ClusterProcess::read(const QString& name) const {
    QFile file(m_dir->filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

bool ClusterProcess::fail(const QString& message) {
    m_error = message;
    down();
    return false;
}

bool ClusterProcess::up(int gateways, const QStringList& extraArguments) {
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid())
        return fail(u"no temporary folder"_s);
    QByteArray output;
    const int code = runScript(
        QStringList{u"up"_s, u"--gateways"_s, QString::number(gateways), u"--dir"_s, m_dir->path()} +
            extraArguments,
        output, 240000);
    if (code != 0)
        return fail(u"scripts/cluster up failed: "_s + QString::fromUtf8(output));
    const QByteArray settings = read(u"settings.ini"_s);
    m_signingKey = iniValue(settings, "signingKey");
    m_clientToken = iniValue(settings, "clientToken");
    if (m_signingKey.isEmpty() || m_clientToken.isEmpty() || balancer().port == 0)
        return fail(u"the cluster's settings.ini lacks the origin or the secrets: "_s +
                    QString::fromUtf8(settings));
    return true;
}

bool ClusterProcess::down() {
    if (!m_dir || !QFile::exists(m_dir->filePath(u"redis.conf"_s)))
        return true;
    QByteArray output;
    const bool ok = runScript({u"down"_s, u"--dir"_s, m_dir->path()}, output, 240000) == 0;
    if (!ok)
        qWarning("scripts/cluster down: %s", output.constData());
    QFile::remove(m_dir->filePath(u"redis.conf"_s));
    return ok;
}

FlowEndpoint ClusterProcess::balancer() const {
    const QUrl origin(QString::fromUtf8(iniValue(read(u"settings.ini"_s), "gatewayOrigin")));
    return {static_cast<quint16>(origin.port(0)), m_signingKey, m_clientToken};
}

FlowEndpoint ClusterProcess::gateway(int number) const {
    const QByteArray address = read(u"gateway-%1.address"_s.arg(number));
    return {static_cast<quint16>(address.mid(address.lastIndexOf(':') + 1).toUInt()), m_signingKey,
            m_clientToken};
}

quint16 ClusterProcess::tlsPort() const {
    return static_cast<quint16>(QUrl(QString::fromUtf8(read(u"tls-origin"_s))).port(0));
}

qint64 ClusterProcess::pid(const QString& name) const {
    return read(name + u".pid"_s).toLongLong();
}

QByteArray ClusterProcess::gatewayLog(int number) const {
    QFile file(m_dir->filePath(u"gateway-%1.log"_s.arg(number)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// HAProxy keeps its request log in memory; its admin socket hands it out and closes.
QByteArray ClusterProcess::balancerLog() const {
    QLocalSocket socket;
    socket.connectToServer(m_dir->filePath(u"haproxy.sock"_s));
    if (!socket.waitForConnected(5000))
        return {};
    socket.write("show events requests\n");
    QByteArray log;
    while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(5000))
        log += socket.readAll();
    return log + socket.readAll();
}

// As the operator would: the same configuration, so the same socket, password and data.
bool ClusterProcess::startRedisAgain() {
    QProcess redis;
    redis.setProcessChannelMode(QProcess::MergedChannels);
    redis.start(u"redis-server"_s, {m_dir->filePath(u"redis.conf"_s)});
    if (!redis.waitForFinished(20000) || redis.exitCode() != 0) {
        m_error = QString::fromUtf8(redis.readAll());
        return false;
    }
    return true;
}

} // namespace scanvo::test
