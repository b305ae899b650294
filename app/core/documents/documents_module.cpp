#include "core/documents/documents_module.h"

#include "core/documents/document_backends.h"
#include "platform/data_directory.h"
#include "platform/diagnostics.h"
#include "platform/loadable_module.h"

#include <QDir>

#include <mutex>

using namespace Qt::StringLiterals;

namespace scanvo {

namespace {

const DocumentBackends* load() {
    const QString path = QDir(dataDirectory()).filePath(loadableModuleFileName(u"documents"_s));
    QString error;
    const auto entry =
        reinterpret_cast<DocumentBackendsEntry>(loadModuleFunction(path, kDocumentBackendsEntry, &error));
    const DocumentBackends* backends = entry ? entry(kDocumentBackendsVersion) : nullptr;
    if (entry && !backends)
        error = path + u" is of another build"_s;
    if (!backends)
        writeDiagnostic(u"documents: the module cannot be loaded: "_s + error);
    return backends;
}

} // namespace

const DocumentBackends* documentBackends() {
    static std::mutex mutex;
    static const DocumentBackends* loaded = nullptr;
    const std::lock_guard lock(mutex);
    if (!loaded)
        loaded = load();
    return loaded;
}

} // namespace scanvo
