#include "platform/durable_file.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace scanvo::DurableFile {

bool sync(QFile& file) {
    if (!file.flush())
        return false;
    return ::fdatasync(file.handle()) == 0;
}

bool replace(const QString& from, const QString& to, QString* error) {
    // rename(2) replaces the target atomically.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace scanvo::DurableFile
