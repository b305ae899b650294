#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace scanvo::test {

// A real redis-server for a test: its own folder, a unix socket in it (no TCP port), a fresh
// password in an owner-only file, nothing written to disk. It can be stopped and started
// again on the same socket, as when the store goes away under running gateways.
class RedisProcess {
public:
    RedisProcess();
    ~RedisProcess();

    bool start();
    bool stop(); // SIGTERM, and waits for the end
    QString errorString() const { return m_error; }

    QString socketPath() const;
    QString address() const { return QStringLiteral("unix:") + socketPath(); }
    QByteArray password() const { return m_password; }
    QString passwordFile() const;

private:
    bool fail(const QString& message);

    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_process;
    QByteArray m_password;
    QString m_error;
};

} // namespace scanvo::test
