#include "platform/key_file_backend.h"

#include <QDir>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

namespace scanvo {

bool createOwnerOnlyFile(const QString& path, const QByteArray& content) {
    // A protected DACL with one entry: full access for the file's owner, nothing inherited.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)", SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return false;
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof attributes;
    attributes.lpSecurityDescriptor = descriptor;
    attributes.bInheritHandle = FALSE;
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    HANDLE file = CreateFileW(native.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    LocalFree(descriptor);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, content.constData(), DWORD(content.size()), &written, nullptr) &&
                    written == DWORD(content.size()) && FlushFileBuffers(file);
    CloseHandle(file);
    if (!ok)
        DeleteFileW(native.c_str());
    return ok;
}

} // namespace scanvo
