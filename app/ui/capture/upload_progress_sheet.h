#pragma once

#include "core/gateway/gateway_client.h"
#include "ui/toolkit/bottom_sheet.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QProgressBar;

namespace scanvo {

class AppButton;
class AppContext;
class Navigator;
class UploadConversionRun;

// The upload-and-convert sheet: starts uploading `fileBytes` as `fileName` at once, then
// converts; shows progress, a cancel button while a request runs, the outcome with "تلاش
// مجدد" and "بستن" after a failure, and gives way to the result screen after a success.
// Opened by open(), it cannot be dismissed by a tap outside, a drag or the back action.
class UploadProgressSheet : public BottomSheet {
    Q_OBJECT
public:
    UploadProgressSheet(AppContext& context, QByteArray fileBytes, QString fileName, GatewayConfig gateway,
                        QWidget* parent = nullptr);
    ~UploadProgressSheet() override;

    // Opens the sheet as a bottom sheet that refuses dismissal, sending to the gateway of
    // `app`'s settings; `onClosed` runs (on `context`) once the sheet has gone, by a close
    // button or by giving way to the result.
    static UploadProgressSheet* open(AppContext& app, Navigator* navigator, const QByteArray& fileBytes,
                                     const QString& fileName, QObject* context = nullptr,
                                     std::function<void()> onClosed = {});

    UploadConversionRun* run() const { return m_run; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateView();
    void showResult(const QString& text);
    void closeSheet();
    void _startUpload();
    void _cancelCurrentOperation();

    AppContext& m_context;
    UploadConversionRun* m_run;
    QLabel* m_title;
    QProgressBar* m_progress;
    QWidget* m_converting;
    QLabel* m_successIcon;
    QLabel* m_errorIcon;
    QLabel* m_status;
    AppButton* m_cancel;
    AppButton* m_start;
    AppButton* m_closeRaised;
    AppButton* m_closeFlat;
    QString m_fullTitle;
};

} // namespace scanvo
