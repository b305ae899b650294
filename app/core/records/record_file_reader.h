#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <map>

namespace scanvo {

// The live records of one store, by key, in ascending key order.
using RecordMap = std::map<qint64, QJsonObject>;

// What reading a record file found: the live records of every store in it, the counts that
// decide compaction, and what had to be left out.
struct RecordFileContents {
    std::map<QString, RecordMap> stores;
    std::map<QString, qint64> highestKey; // the highest key seen per store, deleted ones too

    qint64 lineCount = 0;     // every line read, the header included
    qint64 obsoleteCount = 0; // lines that replaced or deleted a record already present

    bool headerReadable = false;
    qint64 unreadableLines = 0;      // lines before the last one that were not record lines
    bool endedEarly = false;         // a line with neither "key" nor "version" ended the reading
    bool unreadableLastLine = false; // the last line was torn or not JSON
    bool unterminatedLastLine = false;

    // Whether the reading left out anything a person might want back: such a file is kept
    // aside before it is rewritten. An unterminated last line was never reported written, so
    // losing it loses nothing; a complete last line that cannot be read was written whole.
    bool droppedContent(qint64 fileSize) const {
        return (!headerReadable && fileSize > 0) || endedEarly || unreadableLines > 0 || unreadableLastLine;
    }
    // Whether anything was skipped or ignored, so that the file must be compacted at once.
    bool needsRewrite() const {
        return !headerReadable || endedEarly || unreadableLines > 0 || unreadableLastLine ||
               unterminatedLastLine;
    }
};

// Reads the bytes of a record file by the layout's rules. It never fails: what cannot be
// read is counted in the result, and the caller decides what to do about it.
class RecordFileReader {
public:
    static RecordFileContents read(const QByteArray& bytes);
};

} // namespace scanvo
