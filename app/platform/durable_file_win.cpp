#include "platform/durable_file.h"

#include <QDir>
#include <QFile>

#include <io.h>
#include <windows.h>

namespace scanvo::DurableFile {

bool sync(QFile& file) {
    if (!file.flush())
        return false;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
}

bool replace(const QString& from, const QString& to, QString* error) {
    const QString nativeFrom = QDir::toNativeSeparators(from);
    const QString nativeTo = QDir::toNativeSeparators(to);
    const auto source = reinterpret_cast<const wchar_t*>(nativeFrom.utf16());
    const auto target = reinterpret_cast<const wchar_t*>(nativeTo.utf16());
    // MOVEFILE_REPLACE_EXISTING replaces the target in one step on NTFS; WRITE_THROUGH
    // returns only once the move is on disk.
    if (MoveFileExW(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (error)
        *error = QStringLiteral("MoveFileEx failed with error %1").arg(GetLastError());
    return false;
}

void syncFolder(const QString&) {
    // NTFS writes its folder entries through its journal; there is no handle to flush.
}

} // namespace scanvo::DurableFile
