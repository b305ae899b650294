#include "core/result/zip_parts.h"

#include "core/documents/document_backends.h"
#include "core/documents/documents_module.h"

namespace scanvo {

QByteArray zipParts(const QList<std::pair<const char*, QByteArray>>& parts) {
    const DocumentBackends* backends = documentBackends();
    return backends ? backends->zipParts(parts) : QByteArray();
}

QByteArray replaceZipPart(const QByteArray& container, const char* name, const QByteArray& part) {
    const DocumentBackends* backends = documentBackends();
    return backends ? backends->replaceZipPart(container, name, part) : QByteArray();
}

QByteArray zipPart(const QByteArray& container, const char* name) {
    const DocumentBackends* backends = documentBackends();
    return backends ? backends->zipPart(container, name) : QByteArray();
}

} // namespace scanvo
