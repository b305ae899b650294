#include "core/capture/pdf_pages.h"

#include "core/capture/png_encoder.h"
#include "core/common/run_then_deliver.h"
#include "core/documents/document_backends.h"
#include "core/documents/documents_module.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <memory>

namespace scanvo {

namespace {

constexpr double kMaxPagePixels = 60e6;

// Null when the documents module cannot be loaded: the document then cannot be opened.
std::unique_ptr<PdfDocument> openDocument(const QString& path) {
    const DocumentBackends* backends = documentBackends();
    return backends ? backends->openPdf(path) : nullptr;
}

QImage renderPage(const PdfPage& page, double dotsPerInch) {
    const QSizeF points = page.size();
    const double inches = std::abs(points.width() * points.height()) / (72.0 * 72.0);
    if (inches <= 0)
        return {};
    const double dpi = std::min(dotsPerInch, std::sqrt(kMaxPagePixels / inches));
    return page.render(dpi);
}

QImage renderPage(const PdfDocument& document, int index, double dotsPerInch) {
    if (index < 0 || index >= document.pageCount())
        return {};
    const std::unique_ptr<PdfPage> page = document.page(index);
    return page ? renderPage(*page, dotsPerInch) : QImage();
}

} // namespace

bool PdfPages::isPdf(const QString& path) {
    if (QFileInfo(path).suffix().compare(u"pdf", Qt::CaseInsensitive) == 0)
        return true;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(1024).contains("%PDF-");
}

PdfSummary PdfPages::inspectNow(const QString& path) {
    PdfSummary summary;
    const std::unique_ptr<PdfDocument> document = openDocument(path);
    if (!document)
        return summary;
    if (document->isLocked()) {
        summary.problem = PdfSummary::Problem::Locked;
        return summary;
    }
    summary.pageCount = document->pageCount();
    summary.problem = summary.pageCount > 0 ? PdfSummary::Problem::None : PdfSummary::Problem::NoPages;
    return summary;
}

QImage PdfPages::renderNow(const QString& path, int page, double dotsPerInch) {
    const std::unique_ptr<PdfDocument> document = openDocument(path);
    if (!document || document->isLocked())
        return {};
    return renderPage(*document, page, dotsPerInch);
}

std::optional<QByteArray> PdfPages::pageAsPngNow(const QString& path, int page) {
    const QImage image = renderNow(path, page, kPageDotsPerInch);
    if (image.isNull())
        return std::nullopt;
    return PngEncoder::encode(image);
}

void PdfPages::inspect(const QString& path, QObject* context, std::function<void(PdfSummary)> done) {
    runThenDeliver<PdfSummary>(
        context, [path] { return inspectNow(path); }, std::move(done));
}

void PdfPages::pageAsPng(const QString& path, int page, QObject* context,
                         std::function<void(std::optional<QByteArray>)> done) {
    runThenDeliver<std::optional<QByteArray>>(
        context, [path, page] { return pageAsPngNow(path, page); }, std::move(done));
}

void PdfPages::thumbnails(const QString& path, int pageCount, int width, QObject* context,
                          std::function<void(int, QImage)> each) {
    if (!context || !each || pageCount <= 0 || width <= 0)
        return;
    using Thumbnail = std::pair<int, QImage>;
    // The watcher belongs to the context: each thumbnail reaches it on the context's thread,
    // and when the context goes the work is cancelled before its next page.
    auto* watcher = new QFutureWatcher<Thumbnail>(context);
    QObject::connect(watcher, &QFutureWatcherBase::resultReadyAt, context, [watcher, each](int index) {
        const Thumbnail thumbnail = watcher->resultAt(index);
        each(thumbnail.first, thumbnail.second);
    });
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, &QObject::deleteLater);
    QFuture<Thumbnail> work = QtConcurrent::run([path, pageCount, width](QPromise<Thumbnail>& promise) {
        const std::unique_ptr<PdfDocument> document = openDocument(path);
        const bool usable = document && !document->isLocked();
        for (int page = 0; page < pageCount && !promise.isCanceled(); ++page) {
            QImage thumbnail;
            const std::unique_ptr<PdfPage> p = usable ? document->page(page) : nullptr;
            if (p && p->size().width() > 0)
                thumbnail = renderPage(*p, 72.0 * width / p->size().width());
            promise.addResult(Thumbnail{page, thumbnail});
        }
    });
    QObject::connect(watcher, &QObject::destroyed, [work]() mutable { work.cancel(); });
    watcher->setFuture(work);
}

} // namespace scanvo
