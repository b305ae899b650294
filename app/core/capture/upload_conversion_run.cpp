#include "core/capture/upload_conversion_run.h"

#include "core/capture/conversion_cooldown.h"
#include "core/capture/thumbnail.h"
#include "core/capture/upload_texts.h"
#include "core/context/app_context.h"
#include "core/records/ocr_database.h"
#include "core/session/session_keys.h"
#include "platform/diagnostics.h"
#include "platform/platform_services.h"
#include "platform/secure_storage.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

using namespace Qt::StringLiterals;

namespace scanvo {

namespace texts = upload_texts;

namespace {

bool isCreatedOrOk(int status) {
    return status == 200 || status == 201;
}

QString percentText(double progress) {
    // Rounded to the nearest whole number, halves upwards.
    const auto percent = static_cast<qint64>(std::floor(progress * 100 + 0.5));
    return texts::uploadingPrefix + QString::number(percent) + texts::percentSign;
}

// A text member of a JSON object answer, or absent.
std::optional<QString> textMember(const GatewayResponse& response, const QString& name) {
    const std::optional<QJsonObject> object = response.object();
    if (!object)
        return std::nullopt;
    const QJsonValue value = object->value(name);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

UploadConversionRun::UploadConversionRun(AppContext& context, QByteArray fileBytes, QString fileName,
                                         GatewayConfig gateway, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_fileBytes(std::move(fileBytes))
    , m_fileName(std::move(fileName))
    , m_client(new GatewayClient(std::move(gateway), this))
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    m_state.statusMessage = texts::preparing;
}

UploadConversionRun::~UploadConversionRun() {
    // What still runs is cancelled; its report then finds this object gone.
    if (!m_uploadCancelToken.isCancelled())
        m_uploadCancelToken.cancel(texts::uploadDisposeReason);
    if (!m_convertCancelToken.isCancelled())
        m_convertCancelToken.cancel(texts::convertDisposeReason);
}

void UploadConversionRun::setState(const std::function<void(UploadRunState&)>& change) {
    change(m_state);
    emit stateChanged();
}

void UploadConversionRun::_startUpload() {
    if (m_state.isUploading || m_state.isConverting || (m_state.isCompleted && m_state.isSuccess))
        return;
    setState([this](UploadRunState& s) {
        s.isUploading = true;
        s.isConverting = false;
        s.progress = 0.0;
        s.statusMessage = texts::uploadingStart;
        s.isCompleted = false;
        s.isSuccess = false;
        m_uploadCancelToken = CancelToken();
        m_convertCancelToken = CancelToken();
    });
    _uploadFileToServer();
}

void UploadConversionRun::_cancelCurrentOperation() {
    if (m_state.isUploading && !m_uploadCancelToken.isCancelled()) {
        m_uploadCancelToken.cancel(texts::uploadCancelReason);
        return;
    }
    if (m_state.isConverting && !m_convertCancelToken.isCancelled())
        m_convertCancelToken.cancel(texts::convertCancelReason);
}

// What the gateway is sent: what the request is about, the command, and who asks (the
// installation, the user and the client).
QList<MultipartField> UploadConversionRun::requestFields(const MultipartField& subject,
                                                         const QString& command) const {
    return {
        subject,
        {u"command"_s, command},
        {u"UUID"_s, m_context.installationId()},
        {u"UToken"_s, m_context.userToken()},
        {u"token"_s, m_client->config().clientToken},
    };
}

void UploadConversionRun::_uploadFileToServer() {
    const QList<MultipartField> fields =
        requestFields({u"UploadFileHandle"_s, FilePart{m_fileBytes, m_fileName, "application/octet-stream"}},
                      u"UploadFile"_s);
    const CancelToken token = m_uploadCancelToken;
    m_client->postMultipart(
        fields, token, this, [this](GatewayResult result) { uploadAnswered(result); },
        [this, token](qint64 sent, qint64 total) {
            // A late report of an earlier run changes nothing.
            if (token == m_uploadCancelToken)
                uploadProgressed(sent, total);
        });
}

void UploadConversionRun::uploadProgressed(qint64 sent, qint64 total) {
    if (total == 0 || !m_state.isUploading)
        return;
    setState([&](UploadRunState& s) {
        s.progress = static_cast<double>(sent) / static_cast<double>(total);
        s.statusMessage = percentText(s.progress);
    });
}

std::optional<int> UploadConversionRun::secondsToWait(const GatewayResponse& response) const {
    // The gateway's own word first: Retry-After in seconds.
    bool ok = false;
    const int retryAfter = QString::fromLatin1(response.retryAfter).trimmed().toInt(&ok);
    if (ok && retryAfter > 0)
        return retryAfter;
    SecureStorage& secure = m_context.platform().secureStorage();
    const CooldownCheck check =
        checkCooldown(secure.read(keys::secure::LastConversionTime),
                      m_context.session().get<QString>(keys::session::ConvertDelay), m_clock());
    if (check.remainingSeconds > 0)
        return check.remainingSeconds;
    return std::nullopt;
}

void UploadConversionRun::uploadAnswered(const GatewayResult& result) {
    if (!result.ok()) {
        const GatewayError& error = result.error();
        writeDiagnostic(u"UploadFile failed: "_s + error.message);
        const bool tooSoon = error.response && error.response->statusCode == 429;
        const QString message = error.isCancellationBy(m_uploadCancelToken) ? texts::uploadCancelled
                                : tooSoon ? texts::waitForNextConversion(secondsToWait(*error.response))
                                          : texts::uploadConnectionError;
        setState([&](UploadRunState& s) {
            if (!error.isCancellationBy(m_uploadCancelToken))
                s.isSuccess = false;
            s.statusMessage = message;
            s.isUploading = false;
            s.isConverting = false;
            s.isCompleted = true;
        });
        return;
    }
    const GatewayResponse& response = result.value();
    if (!isCreatedOrOk(response.statusCode)) {
        setState([&](UploadRunState& s) {
            s.isSuccess = false;
            s.statusMessage = texts::uploadFailedPrefix + QString::number(response.statusCode) + u" - "_s +
                              response.reasonPhrase;
            s.isUploading = false;
            s.isCompleted = true;
        });
        return;
    }
    const std::optional<QString> storedName = textMember(response, u"message"_s);
    if (!storedName) {
        writeDiagnostic(u"UploadFile answered "_s + QString::number(response.statusCode) +
                        u" without a text \"message\""_s);
        setState([](UploadRunState& s) {
            s.isSuccess = false;
            s.statusMessage = texts::uploadUnknownError;
            s.isUploading = false;
            s.isConverting = false;
            s.isCompleted = true;
        });
        return;
    }
    setState([](UploadRunState& s) {
        s.isUploading = false;
        s.isConverting = true;
        s.statusMessage = texts::uploaded;
    });
    _convertFileOnServer(*storedName);
}

void UploadConversionRun::_convertFileOnServer(const QString& storedName) {
    setState([](UploadRunState& s) { s.statusMessage = texts::pleaseWait; });
    const QList<MultipartField> fields = requestFields({u"filename"_s, storedName}, u"ConvertFile"_s);
    const CancelToken token = m_convertCancelToken;
    m_client->postMultipart(fields, token, this, [this](GatewayResult result) { convertAnswered(result); });
}

void UploadConversionRun::convertAnswered(const GatewayResult& result) {
    const auto fail = [this](const QString& message) {
        setState([&](UploadRunState& s) {
            s.isSuccess = false;
            s.statusMessage = message;
            s.isConverting = false;
            s.isCompleted = true;
        });
    };
    if (!result.ok()) {
        const GatewayError& error = result.error();
        writeDiagnostic(u"ConvertFile failed: "_s + error.message);
        if (error.isCancellationBy(m_convertCancelToken)) {
            setState([](UploadRunState& s) {
                s.statusMessage = texts::convertCancelled;
                s.isConverting = false;
                s.isCompleted = true;
            });
        } else if (error.response &&
                   (error.response->statusCode == 301 || error.response->statusCode == 302)) {
            fail(texts::systemError);
        } else if (error.response && error.response->statusCode == 429) {
            fail(texts::waitForNextConversion(secondsToWait(*error.response)));
        } else if (error.response) {
            fail(texts::convertBadResponse);
        } else {
            fail(texts::convertNoResponse);
        }
        return;
    }
    const GatewayResponse& response = result.value();
    if (response.statusCode == 301 || response.statusCode == 302) {
        fail(texts::systemError);
        return;
    }
    if (!isCreatedOrOk(response.statusCode)) {
        fail(texts::convertFailedPrefix + QString::number(response.statusCode));
        return;
    }
    const std::optional<QString> text = textMember(response, u"Status"_s);
    if (!text) {
        writeDiagnostic(u"ConvertFile answered "_s + QString::number(response.statusCode) +
                        u" without a text \"Status\""_s);
        fail(texts::convertUnknownError);
        return;
    }
    if (*text == u"ConvertError") {
        fail(texts::convertFailedPrefix + QString::number(response.statusCode));
        return;
    }
    saveToHistoryThenFinish(*text);
}

void UploadConversionRun::saveToHistoryThenFinish(const QString& text) {
    SecureStorage& secure = m_context.platform().secureStorage();
    if (!secure.isReadable()) {
        // The user's choice cannot be read, and an absent choice would count as on: keep
        // nothing rather than keep it against the choice.
        writeDiagnostic(u"The history record was not saved: the encrypted store cannot be read, so "
                        "the history switch is not known"_s);
        finishSuccess(text);
        return;
    }
    if (secure.read(keys::secure::SaveToHistory).value_or(u"NONE"_s) == u"false") {
        finishSuccess(text);
        return;
    }
    // The cut picture can be large: its thumbnail is made on the thread pool.
    auto* watcher = new QFutureWatcher<Result<QString>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, text] {
        const Result<QString> thumbnail = watcher->result();
        watcher->deleteLater();
        if (!thumbnail.ok()) {
            // The gateway has already converted (and counted) the picture: the user still
            // gets the text, only the history record is missing.
            writeDiagnostic(u"The history record was not saved: the thumbnail failed: "_s +
                            thumbnail.error());
            finishSuccess(text);
            return;
        }
        insertRecordThenFinish(thumbnail.value(), text);
    });
    watcher->setFuture(QtConcurrent::run(convertUint8ListToBase64, m_fileBytes));
}

void UploadConversionRun::insertRecordThenFinish(const QString& thumbnail, const QString& text) {
    OcrDatabase& database = m_context.ocrDatabase();
    database.init(this, [this, &database, thumbnail, text](Status<> opened) {
        if (!opened.ok()) {
            writeDiagnostic(u"The history record was not saved: the history store did not open: "_s +
                            opened.error());
            finishSuccess(text);
            return;
        }
        database.insertRecord(thumbnail, text, this, [this, text](Result<qint64> inserted) {
            if (!inserted.ok())
                writeDiagnostic(u"The history record was not saved: "_s + inserted.error());
            finishSuccess(text);
        });
    });
}

void UploadConversionRun::finishSuccess(const QString& text) {
    setState([](UploadRunState& s) {
        s.isSuccess = true;
        s.statusMessage = texts::converted;
        s.isConverting = false;
        s.isCompleted = true;
    });
    _startCooldown();
    emit converted(text);
}

void UploadConversionRun::_startCooldown() {
    const QString now = QString::number(m_clock());
    if (!m_context.platform().secureStorage().write(keys::secure::LastConversionTime, now))
        writeDiagnostic(u"The time of the conversion could not be stored"_s);
}

} // namespace scanvo
