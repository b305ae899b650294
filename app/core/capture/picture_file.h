#pragma once

#include "core/common/async.h"

#include <QByteArray>
#include <QString>

namespace scanvo {

// A picked, dropped or pasted file read whole for the crop page, up to a bound: a file over
// it is refused before its bytes are read (and one that grows past it while being read).
class PictureFile {
public:
    static constexpr qint64 maxBytes = qint64(200) << 20;

    enum class Failure { Unreadable, TooLarge };
    struct Error {
        Failure failure = Failure::Unreadable;
        QString detail; // why it could not be read, for the diagnostic line
    };
    using Read = Result<QByteArray, Error>;

    // Reads on Qt's thread pool; `done` runs later on the context's thread, and not at all once
    // the context has gone.
    static void read(const QString& path, QObject* context, std::function<void(Read)> done,
                     qint64 bound = maxBytes);
    // The same, in the calling thread.
    static Read readNow(const QString& path, qint64 bound = maxBytes);
};

} // namespace scanvo
