#pragma once

#include "core/gateway/cancel_token.h"
#include "core/gateway/gateway_client.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace scanvo {

class AppContext;

// What the upload-and-convert sheet shows; the sheet draws from it and nothing else.
struct UploadRunState {
    double progress = 0.0;
    QString statusMessage;
    bool isUploading = false;
    bool isConverting = false;
    bool isCompleted = false;
    bool isSuccess = false;
};

// One picture's way through the gateway: UploadFile with progress, then ConvertFile with the
// stored name from the upload's answer, then the history record, the cooldown time and the
// recognised text for the result screen. Each run has fresh cancel tokens; a retry uploads
// again. Destroying the run cancels whatever request still runs, and nothing reported after
// that reaches anyone.
class UploadConversionRun : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // milliseconds since 1970-01-01 UTC

    UploadConversionRun(AppContext& context, QByteArray fileBytes, QString fileName, GatewayConfig gateway,
                        QObject* parent = nullptr);
    ~UploadConversionRun() override;

    const UploadRunState& state() const { return m_state; }
    const QString& fileName() const { return m_fileName; }
    CancelToken uploadCancelToken() const { return m_uploadCancelToken; }
    CancelToken convertCancelToken() const { return m_convertCancelToken; }

    // Starts a run unless one is running or the conversion has already succeeded.
    void _startUpload();
    // Cancels the request now running; the state changes when it reports back.
    void _cancelCurrentOperation();

    // A progress report of the running upload: the bar's fraction and the percentage text.
    // A report without a total changes nothing.
    void uploadProgressed(qint64 sent, qint64 total);

    // The clock of the cooldown (the system's unless replaced).
    void setClock(Clock clock) { m_clock = std::move(clock); }

signals:
    void stateChanged();
    // The conversion succeeded: the sheet gives way to the result screen with `text`.
    void converted(const QString& text);

private:
    void setState(const std::function<void(UploadRunState&)>& change);
    QList<MultipartField> requestFields(const MultipartField& subject, const QString& command) const;
    void _uploadFileToServer();
    void uploadAnswered(const GatewayResult& result);
    // How long the gateway's "too soon" asks to wait: its Retry-After, else what the stored
    // last conversion leaves of the cooldown; absent when neither says.
    std::optional<int> secondsToWait(const GatewayResponse& response) const;
    void _convertFileOnServer(const QString& storedName);
    void convertAnswered(const GatewayResult& result);
    void saveToHistoryThenFinish(const QString& text);
    void insertRecordThenFinish(const QString& thumbnail, const QString& text);
    void finishSuccess(const QString& text);
    void _startCooldown();

    AppContext& m_context;
    QByteArray m_fileBytes;
    QString m_fileName;
    GatewayClient* m_client;
    Clock m_clock;
    UploadRunState m_state;
    CancelToken m_uploadCancelToken;
    CancelToken m_convertCancelToken;
};

} // namespace scanvo
