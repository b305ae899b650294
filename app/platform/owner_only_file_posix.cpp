#include "platform/key_file_backend.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace scanvo {

bool createOwnerOnlyFile(const QString& path, const QByteArray& content) {
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL: never through a file or link someone else put there first; mode 0600 from the
    // moment the file exists.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + written, size_t(content.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (written != content.size() || !synced || !closed) {
        ::unlink(native.constData());
        return false;
    }
    return true;
}

} // namespace scanvo
