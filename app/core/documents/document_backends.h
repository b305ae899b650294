#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <memory>
#include <utility>

namespace scanvo {

// What the documents module (app/documents/, loaded from data/ on first use) does for the
// core: the PDF reading and the zip containers, whose libraries (Poppler with NSS, lcms2,
// OpenJPEG..., libzip with OpenSSL's libcrypto) would otherwise be loaded at every start.
// Module and library come from one build; the version tells a module of another one.
inline constexpr int kDocumentBackendsVersion = 1;
// extern "C" const DocumentBackends* scanvoDocumentBackends(int version): null for another
// version.
inline constexpr char kDocumentBackendsEntry[] = "scanvoDocumentBackends";

// One page of an open document.
class PdfPage {
public:
    virtual ~PdfPage() = default;
    // In points (1/72 inch).
    virtual QSizeF size() const = 0;
    // Null when it cannot be rendered.
    virtual QImage render(double dotsPerInch) const = 0;
};

// A PDF document, opened on the thread that uses it (it is not to be shared between threads).
class PdfDocument {
public:
    virtual ~PdfDocument() = default;
    virtual bool isLocked() const = 0;
    virtual int pageCount() const = 0;
    // Null for a page that is not there or cannot be read.
    virtual std::unique_ptr<PdfPage> page(int index) const = 0;
};

// Safe to call from any thread.
class DocumentBackends {
public:
    virtual ~DocumentBackends() = default;

    // Null when the file cannot be opened as a PDF.
    virtual std::unique_ptr<PdfDocument> openPdf(const QString& path) const = 0;

    // A zip container made or changed in memory; empty results are failures.
    virtual QByteArray zipParts(const QList<std::pair<const char*, QByteArray>>& parts) const = 0;
    virtual QByteArray replaceZipPart(const QByteArray& container, const char* name,
                                      const QByteArray& part) const = 0;
    virtual QByteArray zipPart(const QByteArray& container, const char* name) const = 0;
};

using DocumentBackendsEntry = const DocumentBackends* (*)(int version);

} // namespace scanvo
