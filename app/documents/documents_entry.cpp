// The documents module's one exported function: the back-ends the core asks for on first use.
#include "core/documents/document_backends.h"
#include "documents/poppler_pdf.h"
#include "documents/zip_container.h"

#include <QtGlobal>

namespace scanvo {

namespace {

class Backends final : public DocumentBackends {
public:
    std::unique_ptr<PdfDocument> openPdf(const QString& path) const override { return openPopplerPdf(path); }
    QByteArray zipParts(const QList<std::pair<const char*, QByteArray>>& parts) const override {
        return makeZip(parts);
    }
    QByteArray replaceZipPart(const QByteArray& container, const char* name,
                              const QByteArray& part) const override {
        return replaceInZip(container, name, part);
    }
    QByteArray zipPart(const QByteArray& container, const char* name) const override {
        return partOfZip(container, name);
    }
};

} // namespace

} // namespace scanvo

extern "C" Q_DECL_EXPORT const scanvo::DocumentBackends* scanvoDocumentBackends(int version) {
    static const scanvo::Backends backends;
    return version == scanvo::kDocumentBackendsVersion ? &backends : nullptr;
}
