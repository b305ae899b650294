#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace scanvo::test {

// A real scanvo-gateway for a test: fresh signing key and client token in owner-only files
// of a temporary folder, its own spool folder, listening on a free port of 127.0.0.1.
//
//     scanvo::test::GatewayProcess gateway;
//     QVERIFY2(gateway.start(), qPrintable(gateway.errorString()));
//     settings: gatewayOrigin = gateway.origin(), signingKey = gateway.signingKey(), ...
class GatewayProcess {
public:
    struct Options {
        int workers = 1;
        QJsonObject config;    // written as the --config file (e.g. {"limits": {...}})
        QString dataDir;       // empty: the gateway's own data folder
        QString spoolDir;      // empty: one of its own (gateways sharing a store share one)
        QStringList arguments; // more command-line arguments
        int startTimeoutMs = 120000;
        // false: the request log is thrown away. Its pipe is read only while the caller runs
        // an event loop or calls log(), and a full pipe stalls the gateway.
        bool keepLog = true;
        // Empty: fresh random ones. Given: a gateway that comes back as the one before.
        QByteArray signingKey;
        QByteArray clientToken;
        // Empty: the scanvo-gateway of this build. Another one, to compare two builds.
        QString binary;
    };

    GatewayProcess();
    ~GatewayProcess(); // stops the gateway if it still runs

    bool start(); // with default options
    bool start(const Options& options);
    QString errorString() const { return m_error; }

    QString origin() const { return m_origin; } // "http://127.0.0.1:N"
    QUrl endpoint() const;                      // origin + the gateway path
    QByteArray signingKey() const { return m_signingKey; }
    QByteArray clientToken() const { return m_clientToken; }
    QString folder() const;   // the private folder holding the key, token and spool
    QString spoolDir() const; // where uploads are stored

    // The signature headers the app sends, for a timestamp in milliseconds.
    QByteArray signatureFor(const QByteArray& timestamp) const;

    // Everything the gateway wrote to its standard error so far (its request log).
    QByteArray log();

    // Sends SIGTERM and waits; true when the gateway exited with status 0.
    bool stop(int timeoutMs = 60000);
    QProcess& process() { return m_process; }

    static QByteArray randomSigningKey();  // 32 printable ASCII characters
    static QByteArray randomClientToken(); // 14 ASCII letters

private:
    bool fail(const QString& message);

    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_process;
    QByteArray m_signingKey;
    QByteArray m_clientToken;
    QString m_origin;
    QString m_error;
    QByteArray m_log;
};

} // namespace scanvo::test
