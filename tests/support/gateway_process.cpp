#include "gateway_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace scanvo::test {

namespace {

bool writeOwnerOnly(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return file.write(content) == content.size() && file.flush();
}

} // namespace

GatewayProcess::GatewayProcess() = default;

GatewayProcess::~GatewayProcess() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

QByteArray GatewayProcess::randomSigningKey() {
    QByteArray key;
    for (int i = 0; i < 32; ++i)
        key.append(static_cast<char>(QRandomGenerator::system()->bounded(0x21, 0x7f)));
    return key;
}

QByteArray GatewayProcess::randomClientToken() {
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QByteArray token;
    for (int i = 0; i < 14; ++i)
        token.append(letters[QRandomGenerator::system()->bounded(52)]);
    return token;
}

bool GatewayProcess::fail(const QString& message) {
    m_error = message;
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    return false;
}

bool GatewayProcess::start() {
    return start(Options());
}

bool GatewayProcess::start(const Options& options) {
    const QString binary = options.binary.isEmpty() ? QStringLiteral(SCANVO_GATEWAY_BINARY) : options.binary;
    if (binary.isEmpty())
        return fail(u"scanvo-gateway is not part of this build"_s);
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid())
        return fail(u"no temporary folder"_s);
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_signingKey = options.signingKey.isEmpty() ? randomSigningKey() : options.signingKey;
    m_clientToken = options.clientToken.isEmpty() ? randomClientToken() : options.clientToken;
    const QString keyFile = m_dir->filePath(u"signing-key"_s);
    const QString tokenFile = m_dir->filePath(u"client-token"_s);
    const QString configFile = m_dir->filePath(u"gateway.json"_s);
    if (!writeOwnerOnly(keyFile, m_signingKey) || !writeOwnerOnly(tokenFile, m_clientToken) ||
        !writeOwnerOnly(configFile, QJsonDocument(options.config).toJson()))
        return fail(u"cannot write the gateway's files"_s);

    QStringList arguments = {u"--config"_s,
                             configFile,
                             u"--listen"_s,
                             u"127.0.0.1:0"_s,
                             u"--signing-key-file"_s,
                             keyFile,
                             u"--client-token-file"_s,
                             tokenFile,
                             u"--spool-dir"_s,
                             options.spoolDir.isEmpty() ? spoolDir() : options.spoolDir,
                             u"--workers"_s,
                             QString::number(options.workers)};
    if (!options.dataDir.isEmpty())
        arguments << u"--data-dir"_s << options.dataDir;
    arguments << options.arguments;
    m_process.setProgram(binary);
    if (!options.keepLog)
        m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.setArguments(arguments);
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return fail(u"scanvo-gateway did not start: "_s + m_process.errorString());

    // The one line that names the address; everything else goes to standard error.
    static const QRegularExpression line(u"listening on (https?://\\S+)"_s);
    QByteArray output;
    const QDeadlineTimer deadline(options.startTimeoutMs);
    while (!deadline.hasExpired()) {
        if (m_process.canReadLine() || m_process.waitForReadyRead(100)) {
            output += m_process.readAllStandardOutput();
            const auto match = line.match(QString::fromUtf8(output));
            if (match.hasMatch()) {
                m_origin = match.captured(1);
                return true;
            }
        }
        if (m_process.state() == QProcess::NotRunning)
            return fail(u"scanvo-gateway exited: "_s + QString::fromUtf8(log()));
    }
    return fail(u"scanvo-gateway printed no address in time: "_s + QString::fromUtf8(log()));
}

QUrl GatewayProcess::endpoint() const {
    return QUrl(m_origin + u"/api/scanvoapp/dart/getway"_s);
}

QString GatewayProcess::folder() const {
    return m_dir ? m_dir->path() : QString();
}

QString GatewayProcess::spoolDir() const {
    return m_dir ? m_dir->filePath(u"spool"_s) : QString();
}

QByteArray GatewayProcess::signatureFor(const QByteArray& timestamp) const {
    return QMessageAuthenticationCode::hash("token=" + m_clientToken + "&timestamp=" + timestamp,
                                            m_signingKey, QCryptographicHash::Sha256)
        .toHex();
}

QByteArray GatewayProcess::log() {
    m_log += m_process.readAllStandardError();
    return m_log;
}

bool GatewayProcess::stop(int timeoutMs) {
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    m_process.terminate();
    if (!m_process.waitForFinished(timeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(5000);
        return false;
    }
    log();
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

} // namespace scanvo::test
