#include "ui/capture/pdf_page_pick.h"

#include "core/capture/pdf_pages.h"
#include "platform/diagnostics.h"
#include "ui/capture/pdf_page_chooser.h"
#include "ui/toolkit/builders.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/notices.h"

#include <QFileInfo>
#include <QFrame>
#include <QPointer>

#include <memory>

using namespace Qt::StringLiterals;

namespace scanvo {

namespace {

using PageDone = std::function<void(std::optional<PdfPagePicture>)>;

QPointer<QWidget> showBusy(Navigator* navigator, const QString& text) {
    OverlayOptions modal;
    modal.dismissible = false;
    // Over the window while the document is opened or its page rendered.
    return navigator->showDialog(build::busyCard(text, u"pdfBusyDialog"_s, u"pdfBusyTitle"_s), modal);
}

void closeBusy(const QPointer<Navigator>& navigator, const QPointer<QWidget>& busy) {
    if (navigator && busy)
        navigator->close(busy);
}

void tell(const QString& message) {
    Notices::instance().show(
        Notice{.message = message, .background = Notice::errorColour(), .duration = std::chrono::seconds(4)});
}

QString problemText(PdfSummary::Problem problem) {
    switch (problem) {
    case PdfSummary::Problem::Locked:
        return u"این فایل PDF با گذرواژه قفل شده است و باز نمی‌شود"_s;
    case PdfSummary::Problem::NoPages:
        return u"این فایل PDF صفحه‌ای ندارد"_s;
    case PdfSummary::Problem::Unopenable:
    case PdfSummary::Problem::None:
        break;
    }
    return u"این فایل PDF باز نمی‌شود؛ شاید آسیب دیده باشد"_s;
}

void renderPage(const QPointer<Navigator>& navigator, const QString& path, int page, QObject* context,
                const PageDone& done) {
    if (!navigator)
        return done(std::nullopt);
    const QPointer<QWidget> busy = showBusy(navigator, u"در حال آماده‌سازی صفحه ..."_s);
    const QString fileName = QFileInfo(path).completeBaseName() + u"-%1.png"_s.arg(page + 1);
    PdfPages::pageAsPng(path, page, context,
                        [navigator, busy, fileName, done](std::optional<QByteArray> png) {
                            closeBusy(navigator, busy);
                            if (!png) {
                                writeDiagnostic(u"pdf: the chosen page could not be rendered"_s);
                                tell(u"این صفحه از فایل PDF خوانده نشد"_s);
                                return done(std::nullopt);
                            }
                            done(PdfPagePicture{std::move(*png), fileName});
                        });
}

} // namespace

void pickPdfPage(Navigator* navigator, const QString& path, QObject* context, PageDone done) {
    if (!navigator || !context || !done)
        return;
    const QPointer<Navigator> nav(navigator);
    const QPointer<QWidget> busy = showBusy(navigator, u"در حال باز کردن فایل PDF ..."_s);
    PdfPages::inspect(path, context, [nav, busy, path, context, done](PdfSummary summary) {
        closeBusy(nav, busy);
        if (!nav)
            return done(std::nullopt);
        if (summary.problem != PdfSummary::Problem::None) {
            tell(problemText(summary.problem));
            return done(std::nullopt);
        }
        if (summary.pageCount == 1)
            return renderPage(nav, path, 0, context, done);
        nav->push(new PdfPageChooser(path, summary.pageCount), context,
                  [nav, path, context, done](const QVariant& chosen) {
                      if (!chosen.isValid())
                          return done(std::nullopt); // went back
                      renderPage(nav, path, chosen.toInt(), context, done);
                  });
    });
}

} // namespace scanvo
