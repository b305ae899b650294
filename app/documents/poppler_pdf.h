#pragma once

#include "core/documents/document_backends.h"

namespace scanvo {

// A PDF document read with Poppler, antialiased; null when Poppler cannot open the file.
std::unique_ptr<PdfDocument> openPopplerPdf(const QString& path);

} // namespace scanvo
