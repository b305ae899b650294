// Opens the crop page on a picture file and, on "شروع تبدیل", cuts the picture and opens the
// upload-and-convert sheet with it, against the gateway of the settings files.
//
//   scanvo-preview-capture <picture> [--sheet]
//
// --sheet skips the crop page and hands the file's bytes to the sheet at once.

#include "core/capture/crop_image.h"
#include "core/capture/crop_selection.h"
#include "core/context/app_context.h"
#include "desktop/platform_registration.h"
#include "platform/platform_services.h"
#include "ui/capture/crop_page.h"
#include "ui/capture/upload_progress_sheet.h"
#include "ui/root/app_main.h"
#include "ui/toolkit/navigator.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using namespace scanvo;
using namespace Qt::StringLiterals;

namespace {

// The page under the crop page and the sheet, standing in for the home page.
class PreviewHome : public QWidget {
public:
    PreviewHome(AppContext& context, QByteArray bytes, QString fileName, bool sheetOnly)
        : m_context(context)
        , m_bytes(std::move(bytes))
        , m_fileName(std::move(fileName)) {
        auto* column = new QVBoxLayout(this);
        auto* label = new QLabel(m_fileName);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
        QTimer::singleShot(0, this, [this, sheetOnly] { sheetOnly ? openSheet(m_bytes) : openCropPage(); });
    }

private:
    void openCropPage() {
        Navigator::of(this)->push(new CropPage(m_context, m_bytes), this, [this](const QVariant& result) {
            if (result.metaType() != QMetaType::fromType<CropSelection>())
                return;
            const CropSelection selection = result.value<CropSelection>();
            cropImageFromBytesWithRect(m_bytes, selection.rect, cropRotationName(selection.rotation), this,
                                       [this](std::optional<QByteArray> png) {
                                           if (png)
                                               openSheet(*png);
                                           else
                                               std::fprintf(stderr, "the picture could not be cut\n");
                                       });
        });
    }
    void openSheet(const QByteArray& png) {
        UploadProgressSheet::open(m_context, Navigator::of(this), png, m_fileName, this);
    }

    AppContext& m_context;
    QByteArray m_bytes;
    QString m_fileName;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: scanvo-preview-capture <picture> [--sheet]\n");
        return 2;
    }
    QFile file(args.at(1));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    const QString fileName = QFileInfo(args.at(1)).fileName();
    const bool sheetOnly = args.contains(u"--sheet"_s);

    PlatformServices services;
    registerPlatformServices(services);
    AppContext context(services, Settings::forRun());
    QWidget window;
    appMain(context, &window, [&] { return new PreviewHome(context, bytes, fileName, sheetOnly); });
    return app.exec();
}
