#include "core/result/translation_request.h"

#include "core/result/translation_answer.h"
#include "core/result/uri_component.h"
#include "platform/diagnostics.h"
#include "platform/url_launcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace scanvo {

using namespace Qt::StringLiterals;

namespace {

using Answer = Result<QString, TranslationFailure>;

Completion<QString, TranslationFailure> withDiagnostic(Completion<QString, TranslationFailure> done) {
    return [done = std::move(done)](Answer answer) {
        if (!answer)
            writeDiagnostic(u"translation failed: "_s + answer.error().detail);
        done(std::move(answer));
    };
}

// An HTTP status reaches the answer's reader whatever it is; a transfer that broke off or
// never started is a failed request.
bool isTransportError(QNetworkReply::NetworkError error) {
    const int code = int(error);
    const bool statusError = (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
    return error != QNetworkReply::NoError && !statusError;
}

Answer readAnswer(QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || isTransportError(reply->error())) {
        return Answer::failure(
            TranslationFailure{TranslationFailure::Kind::RequestFailed, reply->errorString()});
    }
    return parseTranslationAnswer(status.toInt(), reply->readAll(), reply->rawHeader("Content-Type"));
}

} // namespace

Result<QUrl, TranslationFailure> translationUrl(const QString& baseUrl, const QString& source,
                                                const QString& target, const QString& text) {
    using UrlResult = Result<QUrl, TranslationFailure>;
    const QByteArray address = baseUrl.toUtf8() + "&sl=" + source.toUtf8() + "&tl=" + target.toUtf8() +
                               "&q=" + encodeUriComponent(text);
    const QUrl url = QUrl::fromEncoded(address, QUrl::StrictMode);
    if (!url.isValid()) {
        return UrlResult::failure(
            TranslationFailure{TranslationFailure::Kind::InvalidAddress,
                               u"the address cannot be parsed: "_s + url.errorString()});
    }
    if (!isWebAddress(url)) {
        return UrlResult::failure(TranslationFailure{TranslationFailure::Kind::InvalidAddress,
                                                     u"not an http or https address with a host"_s});
    }
    return UrlResult::success(url);
}

void TranslationRequest::start(const QString& baseUrl, const QString& source, const QString& target,
                               const QString& text, QObject* context,
                               Completion<QString, TranslationFailure> done,
                               std::chrono::milliseconds deadline) {
    done = withDiagnostic(std::move(done));
    const auto url = translationUrl(baseUrl, source, target, text);
    if (!url) {
        deliverLater<Answer>(context, std::move(done), Answer::failure(url.error()));
        return;
    }

    // A client of its own for this one request. It is not a child of the context: the answer
    // must never reach a context that is being torn down, so the context's end abandons the
    // request explicitly instead.
    QPointer<QObject> guard(context);
    auto* client = new QNetworkAccessManager;
    QNetworkReply* reply = client->get(QNetworkRequest(url.value()));
    auto timedOut = std::make_shared<bool>(false);
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    timer->start(deadline);
    QObject::connect(reply, &QNetworkReply::finished, client,
                     [guard, client, reply, timedOut, deadline, done = std::move(done)] {
                         Answer answer = *timedOut
                                             ? Answer::failure(TranslationFailure{
                                                   TranslationFailure::Kind::RequestFailed,
                                                   u"no whole answer within %1 ms"_s.arg(deadline.count())})
                                             : readAnswer(reply);
                         client->deleteLater();
                         if (guard)
                             done(std::move(answer));
                     });
    QObject::connect(context, &QObject::destroyed, client, [client, reply] {
        QObject::disconnect(reply, nullptr, client, nullptr);
        reply->abort();
        client->deleteLater();
    });
}

} // namespace scanvo
