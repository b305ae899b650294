#include "platform/loadable_module.h"

#include <QDir>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace scanvo {

namespace {

QString systemMessage(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    const QString message =
        length ? QString::fromWCharArray(text, int(length)).trimmed() : u"error %1"_s.arg(code);
    LocalFree(text);
    return message;
}

} // namespace

QString loadableModuleFileName(const QString& name) {
    return name + u".dll"_s;
}

void* loadModuleFunction(const QString& path, const char* symbol, QString* error) {
    // By full path, its own DLLs from its folder (data\, where the installation puts them) and
    // the system's, never the current folder: QLibrary's plain LoadLibrary would not look
    // beside the module.
    const QString native = QDir::toNativeSeparators(path);
    HMODULE module = LoadLibraryExW(reinterpret_cast<LPCWSTR>(native.utf16()), nullptr,
                                    LOAD_LIBRARY_SEARCH_DEFAULT_DIRS | LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR);
    if (!module) {
        if (error)
            *error = systemMessage(GetLastError());
        return nullptr;
    }
    void* function = reinterpret_cast<void*>(GetProcAddress(module, symbol));
    if (!function && error)
        *error = path + u" has no "_s + QLatin1StringView(symbol);
    return function;
}

} // namespace scanvo
