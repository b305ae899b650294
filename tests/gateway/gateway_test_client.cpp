#include "gateway_test_client.h"

#include <QDateTime>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace scanvo::test {

QJsonObject HttpReply::json() const {
    return QJsonDocument::fromJson(body).object();
}

QByteArray HttpReply::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

GatewayTestClient::GatewayTestClient(GatewayProcess& gateway)
    : m_gateway(gateway) {}

QList<QPair<QByteArray, QByteArray>> GatewayTestClient::signatureHeaders(qint64 skewMs) const {
    const QByteArray timestamp = QByteArray::number(QDateTime::currentMSecsSinceEpoch() + skewMs);
    return {{"X-Timestamp", timestamp}, {"X-Signature", m_gateway.signatureFor(timestamp)}};
}

HttpReply GatewayTestClient::wait(QNetworkReply* reply) {
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(120000);
    HttpReply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.contentType = reply->rawHeader("Content-Type");
    result.body = reply->readAll();
    result.headers = reply->rawHeaderPairs();
    reply->deleteLater();
    return result;
}

HttpReply GatewayTestClient::postForm(const QList<QPair<QString, QString>>& fields,
                                      const QList<QPair<QByteArray, QByteArray>>& headers) {
    QUrlQuery query;
    for (const auto& [name, value] : fields)
        query.addQueryItem(QString::fromUtf8(QUrl::toPercentEncoding(name)),
                           QString::fromUtf8(QUrl::toPercentEncoding(value)));
    QNetworkRequest request(m_gateway.endpoint());
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded"_ba);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    return wait(m_network.post(request, query.query(QUrl::FullyEncoded).toUtf8()));
}

HttpReply GatewayTestClient::postMultipart(const QList<QPair<QString, QString>>& fields,
                                           const QByteArray* file,
                                           const QList<QPair<QByteArray, QByteArray>>& headers,
                                           const QString& fileName) {
    return wait(sendMultipart(fields, file, headers, fileName));
}

QNetworkReply* GatewayTestClient::sendMultipart(const QList<QPair<QString, QString>>& fields,
                                                const QByteArray* file,
                                                const QList<QPair<QByteArray, QByteArray>>& headers,
                                                const QString& fileName) {
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QString(u"form-data; name=\""_s + name + u"\""_s));
        part.setBody(value.toUtf8());
        multipart->append(part);
    }
    if (file) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QString(u"form-data; name=\"UploadFileHandle\"; filename=\""_s + fileName + u"\""_s));
        part.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream"_ba);
        part.setBody(*file);
        multipart->append(part);
    }
    QNetworkRequest request(m_gateway.endpoint());
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply* reply = m_network.post(request, multipart);
    multipart->setParent(reply);
    return reply;
}

HttpReply GatewayTestClient::get(const QUrl& url) {
    return wait(m_network.get(QNetworkRequest(url)));
}

HttpReply GatewayTestClient::serverStatus(const QString& uuid) {
    const QString token = QString::fromLatin1(m_gateway.clientToken());
    return postForm({{u"token"_s, token},
                     {u"Platform"_s, u"windows"_s},
                     {u"UUID"_s, uuid},
                     {u"AppVersion"_s, u"21"_s},
                     {u"FirebaseToken"_s, u"NONE"_s},
                     {u"command"_s, u"ServerStatus"_s}},
                    signatureHeaders());
}

HttpReply GatewayTestClient::uploadFile(const QString& uuid, const QString& token, const QByteArray& bytes,
                                        const QString& fileName) {
    return postMultipart({{u"command"_s, u"UploadFile"_s},
                          {u"UUID"_s, uuid},
                          {u"UToken"_s, token},
                          {u"token"_s, QString::fromLatin1(m_gateway.clientToken())}},
                         &bytes, signatureHeaders(), fileName);
}

HttpReply GatewayTestClient::convertFile(const QString& uuid, const QString& token, const QString& name) {
    return wait(startConvertFile(uuid, token, name));
}

QNetworkReply* GatewayTestClient::startConvertFile(const QString& uuid, const QString& token,
                                                   const QString& name) {
    return sendMultipart({{u"filename"_s, name},
                          {u"command"_s, u"ConvertFile"_s},
                          {u"UUID"_s, uuid},
                          {u"UToken"_s, token},
                          {u"token"_s, QString::fromLatin1(m_gateway.clientToken())}},
                         nullptr, signatureHeaders(), {});
}

QPair<QString, QString> GatewayTestClient::newInstallation() {
    const QJsonObject answer = serverStatus().json();
    return {answer.value(u"UUID"_s).toString(), answer.value(u"Token"_s).toString()};
}

namespace {

constexpr char fromBoundary[] = "----scanvo-from-boundary";

// The app's multipart form: the fields, then the file part when there is one.
QByteArray multipartBody(const QList<QPair<QString, QString>>& fields, const QByteArray* file) {
    const QByteArray boundary = fromBoundary;
    QByteArray body;
    for (const auto& [name, value] : fields)
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name.toUtf8() +
                "\"\r\n\r\n" + value.toUtf8() + "\r\n";
    if (file)
        body += "--" + boundary +
                "\r\nContent-Disposition: form-data; name=\"UploadFileHandle\"; filename=\"page.png\"\r\n"
                "Content-Type: application/octet-stream\r\n\r\n" +
                *file + "\r\n";
    return body + "--" + boundary + "--\r\n";
}

} // namespace

HttpReply GatewayTestClient::sendFrom(const QString& source, const QList<QPair<QString, QString>>& fields,
                                      Encoding encoding, const QByteArray* file) {
    QByteArray body;
    QByteArray contentType;
    if (encoding == Encoding::UrlEncoded) {
        QUrlQuery query;
        for (const auto& [name, value] : fields)
            query.addQueryItem(QString::fromUtf8(QUrl::toPercentEncoding(name)),
                               QString::fromUtf8(QUrl::toPercentEncoding(value)));
        body = query.query(QUrl::FullyEncoded).toUtf8();
        contentType = "application/x-www-form-urlencoded";
    } else {
        body = multipartBody(fields, file);
        contentType = "multipart/form-data; boundary=" + QByteArray(fromBoundary);
    }
    QByteArray request =
        "POST /api/scanvoapp/dart/getway HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
        "Content-Type: " +
        contentType + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (const auto& [name, value] : signatureHeaders())
        request += name + ": " + value + "\r\n";
    return parseRaw(rawExchange(m_gateway.origin(), request + "\r\n" + body, 120000, source));
}

HttpReply GatewayTestClient::serverStatusFrom(const QString& source, const QString& uuid) {
    return sendFrom(source,
                    {{u"token"_s, QString::fromLatin1(m_gateway.clientToken())},
                     {u"Platform"_s, u"windows"_s},
                     {u"UUID"_s, uuid},
                     {u"AppVersion"_s, u"21"_s},
                     {u"FirebaseToken"_s, u"NONE"_s},
                     {u"command"_s, u"ServerStatus"_s}},
                    Encoding::UrlEncoded);
}

HttpReply GatewayTestClient::uploadFileFrom(const QString& source, const QString& uuid, const QString& token,
                                            const QByteArray& bytes) {
    return sendFrom(source,
                    {{u"command"_s, u"UploadFile"_s},
                     {u"UUID"_s, uuid},
                     {u"UToken"_s, token},
                     {u"token"_s, QString::fromLatin1(m_gateway.clientToken())}},
                    Encoding::Multipart, &bytes);
}

HttpReply GatewayTestClient::convertFileFrom(const QString& source, const QString& uuid, const QString& token,
                                             const QString& name) {
    return sendFrom(source,
                    {{u"filename"_s, name},
                     {u"command"_s, u"ConvertFile"_s},
                     {u"UUID"_s, uuid},
                     {u"UToken"_s, token},
                     {u"token"_s, QString::fromLatin1(m_gateway.clientToken())}},
                    Encoding::Multipart);
}

QByteArray rawExchange(const QString& origin, const QByteArray& request, int timeoutMs,
                       const QString& source) {
    const QUrl url(origin);
    QTcpSocket socket;
    if (!source.isEmpty() && !socket.bind(QHostAddress(source)))
        return {};
    socket.connectToHost(url.host(), static_cast<quint16>(url.port()));
    if (!socket.waitForConnected(timeoutMs))
        return {};
    socket.write(request);
    QByteArray response;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && socket.state() == QAbstractSocket::ConnectedState) {
        if (socket.waitForReadyRead(50))
            response += socket.readAll();
        // A complete answer with a length ends the exchange, keep-alive or not.
        const int end = response.indexOf("\r\n\r\n");
        if (end >= 0) {
            const int at = response.toLower().indexOf("content-length:");
            if (at >= 0 && at < end) {
                const int lineEnd = response.indexOf("\r\n", at);
                const int length = response.mid(at + 15, lineEnd - at - 15).trimmed().toInt();
                if (response.size() >= end + 4 + length)
                    break;
            }
        }
    }
    response += socket.readAll();
    return response;
}

HttpReply parseRaw(const QByteArray& response) {
    HttpReply reply;
    reply.status = statusOfRaw(response);
    // The last header block (after any 100 Continue) holds the answer's headers.
    qsizetype start = 0;
    qsizetype end = response.indexOf("\r\n\r\n");
    while (end >= 0 && response.mid(start, 12).contains(" 100 ")) {
        start = end + 4;
        end = response.indexOf("\r\n\r\n", start);
    }
    if (end < 0)
        return reply;
    const QList<QByteArray> lines = response.mid(start, end - start).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            reply.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    reply.contentType = reply.header("Content-Type");
    reply.body = response.mid(end + 4);
    return reply;
}

int statusOfRaw(const QByteArray& response) {
    // "HTTP/1.1 404 Not Found": skip interim 100 Continue answers.
    int at = 0;
    while (at >= 0 && at < response.size()) {
        if (!response.mid(at).startsWith("HTTP/1."))
            return 0;
        const int status = response.mid(at + 9, 3).toInt();
        if (status != 100)
            return status;
        at = response.indexOf("\r\n\r\n", at);
        if (at >= 0)
            at += 4;
    }
    return 0;
}

} // namespace scanvo::test
