#include "documents/poppler_pdf.h"

#include <poppler-qt6.h>

#include <mutex>

namespace scanvo {

namespace {

void ignoreDiagnostic(const QString&, const QVariant&) {}

class PopplerPage final : public PdfPage {
public:
    explicit PopplerPage(std::unique_ptr<Poppler::Page> page)
        : m_page(std::move(page)) {}
    QSizeF size() const override { return m_page->pageSizeF(); }
    QImage render(double dotsPerInch) const override {
        return m_page->renderToImage(dotsPerInch, dotsPerInch);
    }

private:
    std::unique_ptr<Poppler::Page> m_page;
};

class PopplerDocument final : public PdfDocument {
public:
    explicit PopplerDocument(std::unique_ptr<Poppler::Document> document)
        : m_document(std::move(document)) {}
    bool isLocked() const override { return m_document->isLocked(); }
    int pageCount() const override { return m_document->numPages(); }
    std::unique_ptr<PdfPage> page(int index) const override {
        if (index < 0 || index >= m_document->numPages())
            return nullptr;
        std::unique_ptr<Poppler::Page> page = m_document->page(index);
        return page ? std::make_unique<PopplerPage>(std::move(page)) : nullptr;
    }

private:
    std::unique_ptr<Poppler::Document> m_document;
};

} // namespace

std::unique_ptr<PdfDocument> openPopplerPdf(const QString& path) {
    // Poppler tells of every damage it finds in a document; the user is told once, in Persian.
    static std::once_flag quiet;
    std::call_once(quiet, [] { Poppler::setDebugErrorFunction(ignoreDiagnostic, QVariant()); });
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document)
        return nullptr;
    if (!document->isLocked()) {
        document->setRenderHint(Poppler::Document::Antialiasing);
        document->setRenderHint(Poppler::Document::TextAntialiasing);
    }
    return std::make_unique<PopplerDocument>(std::move(document));
}

} // namespace scanvo
