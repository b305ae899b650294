#include "core/gateway/gateway_client.h"

#include "core/gateway/body_decoding.h"
#include "core/gateway/gateway_clock.h"
#include "core/settings/settings.h"
#include "platform/diagnostics.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <sodium.h>

#include <algorithm>
#include <memory>

namespace scanvo {

namespace {

qint64 systemClock() {
    return QDateTime::currentMSecsSinceEpoch();
}

// Quotes, CR and LF would end the parameter or the header line early.
QByteArray escapedParameter(const QString& text) {
    QByteArray bytes = text.toUtf8();
    bytes.replace('"', "%22");
    bytes.replace('\r', "%0D");
    bytes.replace('\n', "%0A");
    return bytes;
}

QByteArray urlEncoded(const FormFields& fields) {
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

// Qt reports an HTTP status of 400 or more also as an error code; those replies are answers
// all the same. Any other error code means the exchange itself failed.
bool isAnswer(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::NoError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return true;
    default:
        return false;
    }
}

std::optional<QJsonValue> parsedJson(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (document.isObject())
        return QJsonValue(document.object());
    if (document.isArray())
        return QJsonValue(document.array());
    return std::nullopt;
}

GatewayError makeError(GatewayError::Kind kind, QString message) {
    GatewayError error;
    error.kind = kind;
    error.message = std::move(message);
    return error;
}

QHttpMultiPart* multipartBody(const QList<MultipartField>& fields) {
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const MultipartField& field : fields) {
        if (const QString* text = std::get_if<QString>(&field.value)) {
            QHttpPart part;
            part.setRawHeader("Content-Disposition",
                              "form-data; name=\"" + escapedParameter(field.name) + '"');
            part.setBody(text->toUtf8());
            multipart->append(part);
        }
    }
    for (const MultipartField& field : fields) {
        if (const FilePart* file = std::get_if<FilePart>(&field.value)) {
            QHttpPart part;
            part.setRawHeader("Content-Disposition", "form-data; name=\"" + escapedParameter(field.name) +
                                                         "\"; filename=\"" +
                                                         escapedParameter(file->fileName) + '"');
            part.setRawHeader("Content-Type", file->contentType);
            part.setBody(file->bytes); // shared, not copied
            multipart->append(part);
        }
    }
    return multipart;
}

} // namespace

GatewayConfig GatewayConfig::fromSettings(const Settings& settings) {
    return GatewayConfig{settings.gatewayOrigin, settings.signingKey, settings.clientToken};
}

QString GatewayConfig::problem() const {
    Settings settings;
    settings.gatewayOrigin = origin;
    settings.signingKey = signingKey;
    settings.clientToken = clientToken;
    return settings.gatewayProblems().join(QStringLiteral("; "));
}

std::optional<QJsonObject> GatewayResponse::object() const {
    if (json && json->isObject())
        return json->toObject();
    return std::nullopt;
}

GatewayClient::GatewayClient(GatewayConfig config, QObject* parent)
    : GatewayClient(std::move(config), systemClock, defaultDeadline, parent) {}

GatewayClient::GatewayClient(GatewayConfig config, Clock clock, std::chrono::milliseconds deadline,
                             QObject* parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_configProblem(m_config.problem())
    , m_clock(clock ? std::move(clock) : Clock(systemClock))
    , m_deadline(deadline)
    , m_network(new QNetworkAccessManager(this)) {
    if (sodium_init() < 0)
        qFatal("libsodium could not be initialised");
    // Redirects are never followed: a 301 or 302 of the gateway is an answer of its own.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

GatewayClient::~GatewayClient() = default;

QByteArray GatewayClient::signature(const QString& signingKey, const QString& clientToken, qint64 timestamp) {
    const QByteArray key = signingKey.toUtf8();
    const QByteArray message =
        QStringLiteral("token=%1&timestamp=%2").arg(clientToken, QString::number(timestamp)).toUtf8();
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.constData()),
                                size_t(key.size()));
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.constData()),
                                  quint64(message.size()));
    crypto_auth_hmacsha256_final(&state, mac);
    sodium_memzero(&state, sizeof state);
    return QByteArray(reinterpret_cast<const char*>(mac), sizeof mac).toHex();
}

QUrl GatewayClient::endpoint() const {
    QString origin = m_config.origin;
    while (origin.endsWith(u'/'))
        origin.chop(1);
    return QUrl(origin + path());
}

qint64 GatewayClient::now() const {
    return m_clock() + GatewayClock::offsetMs();
}

QNetworkRequest GatewayClient::signedRequest(qint64 timestamp) const {
    QNetworkRequest request(endpoint());
    request.setRawHeader("X-Timestamp", QByteArray::number(timestamp));
    request.setRawHeader("X-Signature", signature(m_config.signingKey, m_config.clientToken, timestamp));
    // HTTP/1.1 only: the screens show reason phrases, which HTTP/2 does not have.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The gateway's cookies are neither kept nor sent back.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}

void GatewayClient::postForm(const FormFields& fields, QObject* context, GatewayCompletion done) {
    if (!m_configProblem.isEmpty()) {
        deliverLater(context, std::move(done),
                     GatewayResult::failure(makeError(GatewayError::Kind::NotConfigured, m_configProblem)));
        return;
    }
    auto exchange = std::make_shared<Exchange>();
    exchange->encoding = Encoding::UrlEncoded;
    exchange->send = [this, body = urlEncoded(fields)](qint64 timestamp) {
        QNetworkRequest request = signedRequest(timestamp);
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
        return m_network->post(request, body);
    };
    exchange->context = context;
    exchange->done = std::move(done);
    exchange->deadline = QDeadlineTimer(m_deadline, Qt::PreciseTimer);
    sendOnce(exchange);
}

void GatewayClient::postMultipart(const QList<MultipartField>& fields, const CancelToken& token,
                                  QObject* context, GatewayCompletion done, ProgressCallback progress) {
    using R = GatewayResult;
    if (token.isCancelled()) {
        GatewayError error =
            makeError(GatewayError::Kind::Cancelled,
                      QStringLiteral("request cancelled before it was sent: ") + token.reason());
        error.cancelToken = token;
        deliverLater(context, std::move(done), R::failure(std::move(error)));
        return;
    }
    if (!m_configProblem.isEmpty()) {
        deliverLater(context, std::move(done),
                     R::failure(makeError(GatewayError::Kind::NotConfigured, m_configProblem)));
        return;
    }
    auto exchange = std::make_shared<Exchange>();
    exchange->encoding = Encoding::Multipart;
    // A sent multipart body is used up, so a second send builds it again (the file's bytes are
    // shared, not copied).
    exchange->send = [this, fields](qint64 timestamp) {
        QHttpMultiPart* multipart = multipartBody(fields);
        QNetworkReply* reply = m_network->post(signedRequest(timestamp), multipart);
        multipart->setParent(reply);
        return reply;
    };
    exchange->token = token;
    exchange->context = context;
    exchange->done = std::move(done);
    exchange->progress = std::move(progress);
    sendOnce(exchange);
}

void GatewayClient::sendOnce(const std::shared_ptr<Exchange>& exchange) {
    using R = GatewayResult;
    const qint64 sentAt = now();
    QNetworkReply* reply = exchange->send(sentAt);
    // Why the request was stopped from this side, when it was.
    auto stopped = std::make_shared<std::optional<GatewayError>>();
    QObject* context = exchange->context.data();

    if (exchange->encoding == Encoding::UrlEncoded) {
        auto* deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        deadline->setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
        connect(deadline, &QTimer::timeout, reply, [reply, stopped, ms = m_deadline.count()] {
            *stopped = makeError(GatewayError::Kind::TimedOut,
                                 QStringLiteral("no complete answer within %1 ms").arg(ms));
            reply->abort();
        });
        // A second send still ends at the first one's deadline.
        deadline->start(std::max<qint64>(0, exchange->deadline.remainingTime()));
    }
    if (exchange->token) {
        connect(exchange->token->state(), &CancelTokenState::cancelRequested, reply,
                [reply, stopped, token = *exchange->token] {
                    GatewayError error = makeError(GatewayError::Kind::Cancelled,
                                                   QStringLiteral("request cancelled: ") + token.reason());
                    error.cancelToken = token;
                    *stopped = std::move(error);
                    reply->abort();
                });
    }
    if (exchange->progress && context)
        connect(reply, &QNetworkReply::uploadProgress, context,
                [progress = exchange->progress](qint64 sent, qint64 total) { progress(sent, total); });
    // A request whose caller has gone has nobody to answer.
    if (context)
        connect(context, &QObject::destroyed, reply, &QNetworkReply::abort);

    QPointer<GatewayClient> self(this);
    connect(reply, &QNetworkReply::finished, reply, [self, reply, exchange, stopped, sentAt] {
        reply->deleteLater();
        QObject* const caller = exchange->context.data();
        if (!caller || !self)
            return;
        if (*stopped) {
            deliverLater(caller, exchange->done, R::failure(**stopped));
            return;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int code = status.isValid() ? status.toInt() : 0;
        if (code < 100 || code > 999 || !isAnswer(reply->error())) {
            deliverLater(caller, exchange->done,
                         R::failure(makeError(GatewayError::Kind::Transport, reply->errorString())));
            return;
        }
        if (code == 401 && self->resendWithGatewayTime(exchange, reply->rawHeader("Date"), sentAt))
            return;

        GatewayResponse response;
        response.statusCode = code;
        response.reasonPhrase =
            QString::fromLatin1(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
        response.contentType = reply->rawHeader("Content-Type");
        response.retryAfter = reply->rawHeader("Retry-After");
        response.rawBody = reply->readAll();
        response.text = decodeBody(response.rawBody, response.contentType);
        if (exchange->encoding == Encoding::UrlEncoded || isJsonContentType(response.contentType))
            response.json = parsedJson(response.text);

        if (exchange->encoding == Encoding::Multipart &&
            (response.statusCode < 200 || response.statusCode > 299)) {
            GatewayError error =
                makeError(GatewayError::Kind::BadResponse, QStringLiteral("answer with status %1 %2")
                                                               .arg(response.statusCode)
                                                               .arg(response.reasonPhrase));
            error.response = std::move(response);
            deliverLater(caller, exchange->done, R::failure(std::move(error)));
            return;
        }
        deliverLater(caller, exchange->done, R::success(std::move(response)));
    });
}

bool GatewayClient::resendWithGatewayTime(const std::shared_ptr<Exchange>& exchange, const QByteArray& date,
                                          qint64 sentAt) {
    // One more send at most: a refusal that stays is the gateway's answer.
    if (exchange->resent || (exchange->token && exchange->token->isCancelled()))
        return false;
    const std::optional<qint64> offset = GatewayClock::correctionFor(date, sentAt, now());
    if (!offset)
        return false;
    writeDiagnostic(QStringLiteral("gateway refused the signature and its clock differs from this "
                                   "machine's by %1 s; signing once more with the gateway's time")
                        .arg((*offset - GatewayClock::offsetMs()) / 1000));
    GatewayClock::setOffsetMs(*offset);
    exchange->resent = true;
    sendOnce(exchange);
    return true;
}

} // namespace scanvo
