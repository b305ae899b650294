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

    // The same three commands sent from another loopback address (`source`, e.g. "127.0.0.2")
    // over a connection of their own, as a second client machine would.
    enum class Encoding { UrlEncoded, Multipart };
    HttpReply sendFrom(const QString& source, const QList<QPair<QString, QString>>& fields, Encoding encoding,
                       const QByteArray* file = nullptr);
    HttpReply serverStatusFrom(const QString& source, const QString& uuid = QStringLiteral("NONE"));
    HttpReply uploadFileFrom(const QString& source, const QString& uuid, const QString& token,
                             const QByteArray& bytes);
    HttpReply convertFileFrom(const QString& source, const QString& uuid, const QString& token,
                              const QString& name);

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
// `source`: the local address to send from (empty: any).
QByteArray rawExchange(const QString& origin, const QByteArray& request, int timeoutMs = 30000,
                       const QString& source = {});
int statusOfRaw(const QByteArray& response);    // the status code of a raw answer, 0 if none
HttpReply parseRaw(const QByteArray& response); // status, headers and body of a raw answer

} // namespace scanvo::test
