#pragma once

#include "support/gateway_process.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QUrl>

namespace scanvo::test {

struct HttpReply {
    int status = 0; // 0: no HTTP answer (connection refused, reset, ...)
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QJsonObject json() const;
    QByteArray header(const QByteArray& name) const;
};

// Speaks the app's side of the gateway protocol to a GatewayProcess, one request at a time.
class GatewayTestClient {
public:
    explicit GatewayTestClient(GatewayProcess& gateway);

    // The two signature headers for now (+ `skewMs`), as the app computes them.
    QList<QPair<QByteArray, QByteArray>> signatureHeaders(qint64 skewMs = 0) const;

    HttpReply postForm(const QList<QPair<QString, QString>>& fields,
                       const QList<QPair<QByteArray, QByteArray>>& headers);
    HttpReply postMultipart(const QList<QPair<QString, QString>>& fields, const QByteArray* file,
                            const QList<QPair<QByteArray, QByteArray>>& headers,
                            const QString& fileName = {});
    HttpReply get(const QUrl& url);

    // The three commands with valid signatures.
    HttpReply serverStatus(const QString& uuid = QStringLiteral("NONE"));
    HttpReply uploadFile(const QString& uuid, const QString& token, const QByteArray& bytes,
                         const QString& fileName = QStringLiteral("page.png"));
    HttpReply convertFile(const QString& uuid, const QString& token, const QString& name);

    // ServerStatus with "NONE": a fresh installation's UUID and token.
    QPair<QString, QString> newInstallation();

    // ConvertFile without waiting for the answer; `wait` collects it.
    class QNetworkReply* startConvertFile(const QString& uuid, const QString& token, const QString& name);
    HttpReply wait(class QNetworkReply* reply);

private:
    class QNetworkReply* sendMultipart(const QList<QPair<QString, QString>>& fields, const QByteArray* file,
                                       const QList<QPair<QByteArray, QByteArray>>& headers,
                                       const QString& fileName);

    GatewayProcess& m_gateway;
    QNetworkAccessManager m_network;
};

// Sends bytes exactly as given (no normalising of paths, broken framing on purpose) and
// returns what came back until the server closed the connection or `timeoutMs` passed.
QByteArray rawExchange(const QString& origin, const QByteArray& request, int timeoutMs = 30000);
int statusOfRaw(const QByteArray& response); // the status code of a raw answer, 0 if none

} // namespace scanvo::test
