#include "core/capture/picture_file.h"

#include "core/common/run_then_deliver.h"

#include <QFile>

namespace scanvo {

PictureFile::Read PictureFile::readNow(const QString& path, qint64 bound) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Read::failure(Error{Failure::Unreadable, file.errorString()});
    if (file.size() > bound)
        return Read::failure(Error{Failure::TooLarge, {}});
    // One byte past the bound: a file that grew since its size was asked is caught too.
    QByteArray bytes = file.read(bound + 1);
    if (bytes.size() > bound)
        return Read::failure(Error{Failure::TooLarge, {}});
    if (file.error() != QFileDevice::NoError)
        return Read::failure(Error{Failure::Unreadable, file.errorString()});
    return Read::success(std::move(bytes));
}

void PictureFile::read(const QString& path, QObject* context, std::function<void(Read)> done, qint64 bound) {
    runThenDeliver<Read>(
        context, [path, bound] { return readNow(path, bound); }, std::move(done));
}

} // namespace scanvo
