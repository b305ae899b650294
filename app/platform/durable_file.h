#pragma once

#include <QFile>
#include <QString>

namespace scanvo::DurableFile {

// Makes what was written to `file` survive a crash of the process or of the system: Qt's
// buffer is flushed and the operating system is asked to put the data on disk.
bool sync(QFile& file);

// Puts `from` in the place of `to` in one step: `to` holds either its old content or the
// new one, never neither, even if the process dies in the middle. Both are in one folder.
// Neither file may be open (Windows refuses to replace an open file). On failure `error`
// says why.
bool replace(const QString& from, const QString& to, QString* error);

// Makes a file created, renamed or removed in `folder` survive a system crash (the folder's
// entry is written out; nothing to do where the system does that by itself).
void syncFolder(const QString& folder);

} // namespace scanvo::DurableFile
