#include <QFileInfo>
#include <QString>

#include <dlfcn.h>

namespace scanvo {

// The folder of the shared object this code is linked into (libapp.so in data/); for a
// program that links the code statically, the program's own folder.
QString libraryDirectory() {
    Dl_info info{};
    static const int anchor = 0;
    if (dladdr(&anchor, &info) != 0 && info.dli_fname != nullptr)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QString();
}

} // namespace scanvo
