#pragma once

#include "flow_client.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace scanvo::test {

// A cluster started with scripts/cluster in a temporary folder: Redis, gateways of this
// build and HAProxy on loopback. Stopped with `scripts/cluster down` when destroyed.
class ClusterProcess {
public:
    ~ClusterProcess();

    bool up(int gateways, const QStringList& extraArguments = {});
    bool down();
    QString errorString() const { return m_error; }
    QString folder() const { return m_dir ? m_dir->path() : QString(); }

    FlowEndpoint balancer() const;           // HAProxy, plain HTTP
    FlowEndpoint gateway(int number) const;  // 1 … N, reached directly
    quint16 tlsPort() const;                 // HAProxy, TLS
    qint64 pid(const QString& name) const;   // "gateway-2", "redis", "haproxy"
    QByteArray gatewayLog(int number) const; // the request log of gateway N
    QByteArray balancerLog() const;          // HAProxy's request log (kept in memory)

    bool startRedisAgain();

private:
    bool fail(const QString& message);
    QByteArray read(const QString& name) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_error;
    QByteArray m_signingKey;
    QByteArray m_clientToken;
};

} // namespace scanvo::test
