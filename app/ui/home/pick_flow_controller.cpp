#include "ui/home/pick_flow_controller.h"

#include "core/capture/crop_image.h"
#include "core/capture/pdf_pages.h"
#include "core/capture/picture_file.h"
#include "core/capture/png_encoder.h"
#include "core/common/run_then_deliver.h"
#include "core/context/app_context.h"
#include "platform/diagnostics.h"
#include "platform/file_picker.h"
#include "platform/platform_services.h"
#include "ui/capture/crop_page.h"
#include "ui/capture/pdf_page_pick.h"
#include "ui/capture/screen_capture_flow.h"
#include "ui/capture/upload_progress_sheet.h"
#include "ui/toolkit/builders.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/notices.h"

#include <QFileInfo>
#include <QFrame>

namespace scanvo {

namespace {

const QString kFileTooLarge =
    QStringLiteral("حجم فایل بیشتر از 200 مگابایت است؛ لطفا تصویر کوچک\u200cتری انتخاب کنید.");
const QString kPictureUnusable = QStringLiteral("این تصویر قابل استفاده نیست؛ لطفا تصویر دیگری انتخاب کنید.");

void showProblem(const QString& message) {
    Notices::instance().show(message, Notice::errorColour());
}

} // namespace

PickFlowController::PickFlowController(AppContext& context, QWidget* page)
    : QObject(page)
    , m_context(context)
    , m_page(page) {}

bool PickFlowController::begin() {
    if (m_running)
        return false;
    m_running = true;
    return true;
}

void PickFlowController::end() {
    m_running = false;
    emit ended();
}

void PickFlowController::pickImage(const QString& source) {
    if (!begin())
        return;
    browseImage(source, [this](ImageData picked) { cropPicked(std::move(picked)); });
}

void PickFlowController::browseImage(const QString&, std::function<void(ImageData)> done) {
    m_context.platform().filePicker().pickImage(
        this, [this, done = std::move(done)](std::optional<PickedFile> file) {
            if (!file)
                return done(ImageData{});
            readFile(file->path, file->fileName, done);
        });
}

// A PDF document gives the picture of the page chosen from it; any other file is read as a
// picture, under `fileName`.
void PickFlowController::readFile(const QString& path, const QString& fileName,
                                  std::function<void(ImageData)> done) {
    if (!PdfPages::isPdf(path))
        return readPicture(path, fileName, std::move(done));
    pickPdfPage(Navigator::of(m_page), path, this,
                [done = std::move(done)](std::optional<PdfPagePicture> page) {
                    ImageData picked;
                    if (page) {
                        picked.imageBytes = std::move(page->png);
                        picked.fileName = page->fileName;
                    }
                    done(std::move(picked));
                });
}

void PickFlowController::readPicture(const QString& path, const QString& fileName,
                                     std::function<void(ImageData)> done) {
    PictureFile::read(path, this, [fileName, done = std::move(done)](PictureFile::Read read) {
        ImageData picked;
        if (read.ok()) {
            picked.imageBytes = std::move(read).value();
            picked.fileName = fileName;
        } else if (read.error().failure == PictureFile::Failure::TooLarge) {
            showProblem(kFileTooLarge);
        } else {
            writeDiagnostic(QStringLiteral("the picked file could not be read: ") + read.error().detail);
        }
        done(std::move(picked));
    });
}

void PickFlowController::openFile(const QString& path) {
    if (!begin())
        return;
    readFile(path, QFileInfo(path).fileName(), [this](ImageData picked) { cropPicked(std::move(picked)); });
}

void PickFlowController::openImage(const QImage& image) {
    if (image.isNull() || !begin())
        return;
    // A screen-sized picture takes longer than a frame to encode.
    runThenDeliver<std::optional<QByteArray>>(
        this, [image] { return PngEncoder::encode(image); },
        [this](std::optional<QByteArray> png) {
            if (!png)
                return end();
            cropAndConvert(*png, QStringLiteral("clipboard.png"));
        });
}

void PickFlowController::captureScreen() {
    if (!m_page || !begin())
        return;
    ScreenCaptureFlow::start(m_context.platform(), m_page->window(), this,
                             [this](std::optional<QByteArray> png) {
                                 if (!png)
                                     return end();
                                 cropAndConvert(*png, QStringLiteral("screen.png"), true);
                             });
}

// A picked, dropped or pasted file on to the crop page; nothing read ends the flow.
void PickFlowController::cropPicked(ImageData picked) {
    if (!picked.imageBytes || !picked.fileName)
        return end();
    cropAndConvert(std::move(*picked.imageBytes), std::move(*picked.fileName));
}

void PickFlowController::cropAndConvert(QByteArray imageBytes, QString fileName, bool focusStart) {
    Navigator* navigator = Navigator::of(m_page);
    if (!navigator)
        return end();
    auto* page = new CropPage(m_context, imageBytes);
    navigator->push(page, this, [this, imageBytes, fileName](const QVariant& result) {
        if (result.metaType() != QMetaType::fromType<CropSelection>())
            return end(); // left without confirming
        cut(imageBytes, fileName, result.value<CropSelection>());
    });
    if (focusStart)
        page->focusStartButton();
}

void PickFlowController::cut(const QByteArray& imageBytes, const QString& fileName,
                             const CropSelection& selection) {
    Navigator* navigator = Navigator::of(m_page);
    if (!navigator)
        return end();
    OverlayOptions modal;
    modal.dismissible = false;
    QFrame* card = build::busyCard(QStringLiteral(u"در حال برش تصویر ..."), QStringLiteral("cuttingDialog"),
                                   QStringLiteral("cuttingTitle"));
    QPointer<QWidget> dialog = navigator->showDialog(card, modal);
    cropImageFromBytesWithRect(imageBytes, selection.rect, cropRotationName(selection.rotation), this,
                               [this, dialog, fileName](std::optional<QByteArray> png) {
                                   Navigator* now = Navigator::of(m_page);
                                   if (now && dialog)
                                       now->close(dialog);
                                   if (!now || !png) {
                                       // Not a picture that can be read or sent: no sheet.
                                       if (now)
                                           showProblem(kPictureUnusable);
                                       return end();
                                   }
                                   UploadProgressSheet::open(m_context, now, *png, fileName, this,
                                                             [this] { end(); });
                               });
}

} // namespace scanvo
