#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace scanvo {

// What opening a picked PDF found.
struct PdfSummary {
    enum class Problem { None, Unopenable, Locked, NoPages };
    Problem problem = Problem::Unopenable;
    int pageCount = 0;
};

// The pages of a picked PDF document, read by the documents module. Each call opens the
// document anew on the thread it runs on (a document is not to be shared between threads); the
// asynchronous calls run on Qt's thread pool and complete on the context's thread, never once
// the context has gone.
class PdfPages {
public:
    static constexpr double kPageDotsPerInch = 300.0;

    // A PDF starts with "%PDF-" in its first kilobyte; a file named .pdf is taken as one too,
    // so that a damaged document is told as such.
    static bool isPdf(const QString& path);

    static PdfSummary inspectNow(const QString& path);
    // The page (from 0) at `dotsPerInch`; a page too large for that (over 60 million pixels)
    // at the resolution that fits. Null when it cannot be rendered.
    static QImage renderNow(const QString& path, int page, double dotsPerInch);
    // The page at 300 dpi as PNG, the form a picked picture goes on in.
    static std::optional<QByteArray> pageAsPngNow(const QString& path, int page);

    static void inspect(const QString& path, QObject* context, std::function<void(PdfSummary)> done);
    static void pageAsPng(const QString& path, int page, QObject* context,
                          std::function<void(std::optional<QByteArray>)> done);
    // Every page `width` pixels wide, one after the other; each is handed over as soon as it is
    // rendered (a null picture for a page that could not be). Stops once the context has gone.
    static void thumbnails(const QString& path, int pageCount, int width, QObject* context,
                           std::function<void(int page, QImage thumbnail)> each);
};

} // namespace scanvo
