#include "redis_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QThread>

using namespace Qt::StringLiterals;

namespace scanvo::test {

RedisProcess::RedisProcess() = default;

RedisProcess::~RedisProcess() {
    stop();
}

QString RedisProcess::socketPath() const {
    return m_dir ? m_dir->filePath(u"redis.sock"_s) : QString();
}

QString RedisProcess::passwordFile() const {
    return m_dir ? m_dir->filePath(u"redis-password"_s) : QString();
}

bool RedisProcess::fail(const QString& message) {
    m_error = message + u": "_s + QString::fromUtf8(m_process.readAllStandardOutput());
    stop();
    return false;
}

bool RedisProcess::start() {
    if (!m_dir) {
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid())
            return fail(u"no temporary folder"_s);
        QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (int i = 0; i < 32; ++i)
            m_password.append(
                "abcdefghijklmnopqrstuvwxyz0123456789"[QRandomGenerator::system()->bounded(36)]);
        QFile secret(passwordFile());
        QFile config(m_dir->filePath(u"redis.conf"_s));
        if (!secret.open(QIODevice::WriteOnly) || !config.open(QIODevice::WriteOnly))
            return fail(u"cannot write the Redis files"_s);
        secret.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        config.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        secret.write(m_password + "\n");
        config.write("port 0\nunixsocket " + socketPath().toUtf8() + "\nunixsocketperm 700\nrequirepass " +
                     m_password + "\nsave \"\"\nappendonly no\ndir " + m_dir->path().toUtf8() +
                     "\ndaemonize no\nloglevel warning\n");
    }
    if (m_process.state() != QProcess::NotRunning)
        return true;
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(u"redis-server"_s, {m_dir->filePath(u"redis.conf"_s)});
    if (!m_process.waitForStarted(10000))
        return fail(u"redis-server did not start (is it installed? scripts/setup installs it)"_s);
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        QLocalSocket probe;
        probe.connectToServer(socketPath());
        if (probe.waitForConnected(200))
            return true;
        if (m_process.state() == QProcess::NotRunning)
            return fail(u"redis-server exited"_s);
        QThread::msleep(20);
    }
    return fail(u"redis-server did not open its socket in time"_s);
}

bool RedisProcess::stop() {
    if (m_process.state() == QProcess::NotRunning)
        return true;
    m_process.terminate();
    if (m_process.waitForFinished(20000))
        return true;
    m_process.kill();
    m_process.waitForFinished(5000);
    return false;
}

} // namespace scanvo::test
