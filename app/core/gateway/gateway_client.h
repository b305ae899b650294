#pragma once

#include "core/common/async.h"
#include "core/gateway/cancel_token.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace scanvo {

struct Settings;

// What every gateway request needs: where the gateway is and the two secrets that sign.
struct GatewayConfig {
    QString origin; // scheme, host and port, e.g. "https://gateway.example"
    QString signingKey;
    QString clientToken;

    static GatewayConfig fromSettings(const Settings& settings);
    // Why requests cannot be sent with this configuration, or an empty text when they can.
    QString problem() const;
};

// An answer of the gateway as it arrived.
struct GatewayResponse {
    int statusCode = 0;
    QString reasonPhrase;
    QByteArray contentType;
    QByteArray retryAfter; // the Retry-After header as it came, or empty
    QByteArray rawBody;
    QString text;                   // the body decoded by its Content-Type (decodeBody)
    std::optional<QJsonValue> json; // the parsed text, when it is JSON (see the post functions)

    // The JSON body when it is an object, else absent.
    std::optional<QJsonObject> object() const;
};

struct GatewayError {
    enum class Kind {
        NotConfigured, // settings missing or refused; nothing was sent
        Transport,     // no answer: refused, reset, TLS failure, a cut-off body, ...
        TimedOut,      // the plain POST's deadline passed
        BadResponse,   // a multipart POST answered with a status outside 200-299
        Cancelled,     // the request's cancel token was cancelled
    };

    Kind kind = Kind::Transport;
    // For diagnostic lines. Never holds a key, token, signature or request body.
    QString message;
    std::optional<GatewayResponse> response; // BadResponse only
    std::optional<CancelToken> cancelToken;  // Cancelled only

    bool isCancellationBy(const CancelToken& token) const {
        return kind == Kind::Cancelled && cancelToken && *cancelToken == token;
    }
};

// A file part of a multipart form.
struct FilePart {
    QByteArray bytes;
    QString fileName;
    QByteArray contentType = "application/octet-stream";
};

// One field of a multipart form: a text, or a file part.
struct MultipartField {
    QString name;
    std::variant<QString, FilePart> value;
};

using FormFields = QList<QPair<QString, QString>>;
using GatewayResult = Result<GatewayResponse, GatewayError>;
using GatewayCompletion = Completion<GatewayResponse, GatewayError>;
using ProgressCallback = std::function<void(qint64 sent, qint64 total)>;

// The signed request envelope: POST to the gateway's one address with X-Timestamp and
// X-Signature computed afresh for every request. Completions arrive later on the context's
// thread, and not at all once the context is gone (its request is then abandoned); requests
// still running when the client itself is destroyed end without a report too. A 401 whose Date
// shows that this machine's clock is off teaches GatewayClock the offset, and the request is
// signed and sent once more with the gateway's time (the plain POST within its first deadline).
class GatewayClient : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // milliseconds since 1970-01-01 UTC

    static constexpr std::chrono::milliseconds defaultDeadline{10000};
    static QString path() { return QStringLiteral("/api/scanvoapp/dart/getway"); }

    explicit GatewayClient(GatewayConfig config, QObject* parent = nullptr);
    GatewayClient(GatewayConfig config, Clock clock, std::chrono::milliseconds deadline,
                  QObject* parent = nullptr);
    ~GatewayClient() override;

    // HMAC-SHA256 over "token=<clientToken>&timestamp=<timestamp>" keyed with the signing
    // key, as 64 lower-case hexadecimal digits.
    static QByteArray signature(const QString& signingKey, const QString& clientToken, qint64 timestamp);

    QUrl endpoint() const;
    const GatewayConfig& config() const { return m_config; }

    // The URL-encoded POST: fields in the given order. Every status arrives as an answer; the
    // body is parsed as JSON whatever its type. Fails when no answer is complete within the
    // deadline, counted from sending.
    void postForm(const FormFields& fields, QObject* context, GatewayCompletion done);

    // The multipart POST: text fields first in the given order, then the file parts. Only
    // 200-299 arrive as answers; other statuses fail as BadResponse carrying the answer. The
    // body is parsed only when it is declared JSON. No deadline; the token cancels it.
    void postMultipart(const QList<MultipartField>& fields, const CancelToken& token, QObject* context,
                       GatewayCompletion done, ProgressCallback progress = {});

private:
    enum class Encoding { UrlEncoded, Multipart };

    // One request as its caller sees it: sent once, and once more when the gateway refused
    // the signature and its clock shows that ours is off.
    struct Exchange {
        Encoding encoding = Encoding::UrlEncoded;
        std::function<QNetworkReply*(qint64 timestamp)> send;
        std::optional<CancelToken> token;
        QPointer<QObject> context;
        GatewayCompletion done;
        ProgressCallback progress;
        QDeadlineTimer deadline; // the plain POST's, from its first send
        bool resent = false;
    };

    qint64 now() const; // the local clock corrected by the gateway's, for signing
    QNetworkRequest signedRequest(qint64 timestamp) const;
    void sendOnce(const std::shared_ptr<Exchange>& exchange);
    bool resendWithGatewayTime(const std::shared_ptr<Exchange>& exchange, const QByteArray& date,
                               qint64 sentAt);

    GatewayConfig m_config;
    QString m_configProblem; // what keeps the configuration from being used; empty when usable
    Clock m_clock;
    std::chrono::milliseconds m_deadline;
    QNetworkAccessManager* m_network;
};

} // namespace scanvo
