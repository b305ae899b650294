#include "ui/capture/upload_progress_sheet.h"

#include "core/capture/upload_conversion_run.h"
#include "core/context/app_context.h"
#include "ui/result/ocr_result_screen.h"
#include "ui/toolkit/app_button.h"
#include "ui/toolkit/busy_spinner.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace scanvo {

namespace {

constexpr int progressSteps = 1000;

QLabel* iconLabel(const QString& name, const QColor& colour, const QString& objectName) {
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(Icons::material(name, colour, 56));
    return label;
}

} // namespace

UploadProgressSheet::UploadProgressSheet(AppContext& context, QByteArray fileBytes, QString fileName,
                                         GatewayConfig gateway, QWidget* parent)
    : BottomSheet(parent)
    , m_context(context)
    , m_run(new UploadConversionRun(context, std::move(fileBytes), std::move(fileName), std::move(gateway),
                                    this)) {

    m_title = new QLabel;
    m_title->setObjectName(u"sheetTitle"_s);
    m_title->setTextFormat(Qt::PlainText); // a file name is no markup
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    Fonts::scale(titleFont, 1.15);
    m_title->setFont(titleFont);

    m_progress = new QProgressBar;
    m_progress->setObjectName(u"uploadProgressBar"_s);
    m_progress->setRange(0, progressSteps);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(6);

    m_converting = new QWidget;
    m_converting->setObjectName(u"convertingIndicator"_s);
    auto* convertingRow = new QHBoxLayout(m_converting);
    convertingRow->setContentsMargins(0, 0, 0, 0);
    convertingRow->addStretch(1);
    convertingRow->addWidget(new BusySpinner(24));
    convertingRow->addSpacing(12);
    convertingRow->addWidget(new QLabel(u"در حال پردازش و استخراج متن"_s));
    convertingRow->addStretch(1);

    m_successIcon = iconLabel(u"check_circle"_s, Theme::success(), u"successIcon"_s);
    m_errorIcon = iconLabel(u"error"_s, Theme::danger(), u"errorIcon"_s);

    m_status = new QLabel;
    m_status->setObjectName(u"statusMessage"_s);
    m_status->setTextFormat(Qt::PlainText); // reason phrases come from the gateway
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);

    m_cancel = new AppButton(QString(), AppButton::Variant::Filled, AppButton::Tone::Danger);
    m_cancel->setObjectName(u"cancelButton"_s);
    m_cancel->setMaterialIcon(u"cancel"_s);
    connect(m_cancel, &QPushButton::clicked, this, &UploadProgressSheet::_cancelCurrentOperation);

    m_start = new AppButton(QString(), AppButton::Variant::Filled);
    m_start->setObjectName(u"startButton"_s);
    m_start->setMaterialIcon(u"cloud_upload"_s);
    connect(m_start, &QPushButton::clicked, this, &UploadProgressSheet::_startUpload);

    m_closeRaised = new AppButton(u"بستن"_s, AppButton::Variant::Filled);
    m_closeRaised->setObjectName(u"closeRaisedButton"_s);
    connect(m_closeRaised, &QPushButton::clicked, this, &UploadProgressSheet::closeSheet);

    m_closeFlat = new AppButton(u"بستن"_s, AppButton::Variant::Text);
    m_closeFlat->setObjectName(u"closeFlatButton"_s);
    connect(m_closeFlat, &QPushButton::clicked, this, &UploadProgressSheet::closeSheet);

    // Nothing drags this sheet away, so it shows no drag handle.
    setHandleVisible(false);
    QVBoxLayout* column = contentLayout();
    column->setSpacing(16);
    column->addWidget(m_title);
    column->addWidget(m_progress);
    column->addWidget(m_converting);
    column->addWidget(m_successIcon);
    column->addWidget(m_errorIcon);
    column->addWidget(m_status);
    column->addWidget(m_cancel);
    column->addWidget(m_start);
    column->addWidget(m_closeRaised);
    column->addWidget(m_closeFlat);

    connect(m_run, &UploadConversionRun::stateChanged, this, &UploadProgressSheet::updateView);
    connect(m_run, &UploadConversionRun::converted, this, &UploadProgressSheet::showResult);

    // The run starts before the sheet is first drawn: what the user first sees is the upload.
    updateView();
    _startUpload();
}

UploadProgressSheet::~UploadProgressSheet() {
    // The run cancels what still runs as it goes; nothing it reports reaches the sheet then.
    disconnect(m_run, nullptr, this, nullptr);
}

UploadProgressSheet* UploadProgressSheet::open(AppContext& app, Navigator* navigator,
                                               const QByteArray& fileBytes, const QString& fileName,
                                               QObject* context, std::function<void()> onClosed) {
    auto* sheet =
        new UploadProgressSheet(app, fileBytes, fileName, GatewayConfig::fromSettings(app.settings()));
    OverlayOptions options;
    options.dismissible = false;
    navigator->showBottomSheet(sheet, options, context, [onClosed = std::move(onClosed)](const QVariant&) {
        if (onClosed)
            onClosed();
    });
    return sheet;
}

void UploadProgressSheet::_startUpload() {
    m_run->_startUpload();
}

void UploadProgressSheet::_cancelCurrentOperation() {
    m_run->_cancelCurrentOperation();
}

void UploadProgressSheet::updateView() {
    const UploadRunState& s = m_run->state();
    // The title by precedence: completed, then uploading, then converting.
    if (s.isCompleted)
        m_fullTitle = s.isSuccess ? u"عملیات با موفقیت انجام شد"_s : u"عملیات ناموفق بود"_s;
    else if (s.isUploading)
        m_fullTitle = u"درحال آپلود: "_s + m_run->fileName();
    else if (s.isConverting)
        m_fullTitle = u"درحال تبدیل"_s;
    else
        m_fullTitle = u"عملیات..."_s;
    m_title->setText(
        m_title->fontMetrics().elidedText(m_fullTitle, Qt::ElideRight, std::max(0, m_title->width())));
    m_title->setToolTip(m_fullTitle);

    const bool running = s.isUploading || s.isConverting;
    m_progress->setVisible(s.isUploading);
    m_progress->setValue(static_cast<int>(s.progress * progressSteps + 0.5));
    m_converting->setVisible(!s.isUploading && s.isConverting && !s.isCompleted);
    m_successIcon->setVisible(s.isCompleted && s.isSuccess);
    m_errorIcon->setVisible(s.isCompleted && !s.isSuccess);
    m_status->setText(s.statusMessage);

    m_cancel->setVisible(running);
    m_cancel->setText(s.isUploading ? u"لغو آپلود"_s : u"لغو تبدیل"_s);
    const bool succeeded = s.isCompleted && s.isSuccess;
    m_start->setVisible(!running && !succeeded);
    m_start->setText(s.isCompleted ? u"تلاش مجدد"_s : u"شروع آپلود"_s);
    m_closeRaised->setVisible(!running && succeeded);
    m_closeFlat->setVisible(s.isCompleted && !s.isSuccess && !running);
}

void UploadProgressSheet::resizeEvent(QResizeEvent* event) {
    BottomSheet::resizeEvent(event);
    m_title->setText(
        m_title->fontMetrics().elidedText(m_fullTitle, Qt::ElideRight, std::max(0, m_title->width())));
}

void UploadProgressSheet::showResult(const QString& text) {
    // The sheet gives way to the result screen; the page under it stays below.
    if (Navigator* navigator = Navigator::of(this))
        navigator->replace(new OCRResultScreen(m_context, text));
}

void UploadProgressSheet::closeSheet() {
    if (Navigator* navigator = Navigator::of(this))
        navigator->close(this);
}

} // namespace scanvo
