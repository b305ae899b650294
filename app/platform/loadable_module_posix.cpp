#include "platform/loadable_module.h"

#include <QFile>

#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace scanvo {

QString loadableModuleFileName(const QString& name) {
    return u"lib"_s + name + u".so"_s;
}

void* loadModuleFunction(const QString& path, const char* symbol, QString* error) {
    // Every symbol bound at once: a module that cannot be used fails here, not at a later call.
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        if (error)
            *error = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    dlerror();
    void* function = dlsym(module, symbol);
    if (!function && error)
        *error = path + u" has no "_s + QLatin1StringView(symbol);
    return function;
}

} // namespace scanvo
