#pragma once

#include "core/records/record_file_reader.h"
#include "core/records/record_line_writer.h"

#include <QByteArray>
#include <QString>

namespace scanvo::fuzz {

// What must hold for any bytes the record file reader is given: it returns (no crash, no
// hang), and the file it would write after the reading, the header and one line per live
// record, reads back to the same records with nothing left to skip. Empty when that holds,
// else what went wrong.
inline QString checkRecordFile(const QByteArray& bytes) {
    const RecordFileContents contents = RecordFileReader::read(bytes);
    if (!contents.headerReadable && (!contents.stores.empty() || contents.lineCount != 0))
        return QStringLiteral("records were read from a file without a header");

    QByteArray rewritten = RecordLineWriter::header();
    qint64 live = 0;
    for (const auto& [store, records] : contents.stores) {
        for (const auto& [key, value] : records) {
            rewritten += RecordLineWriter::valueLine(key, store, value, {});
            ++live;
        }
    }
    const RecordFileContents again = RecordFileReader::read(rewritten);
    if (again.needsRewrite())
        return QStringLiteral("the rewritten file has lines that cannot be read");
    if (again.lineCount != 1 + live || again.obsoleteCount != 0)
        return QStringLiteral("the rewritten file has %1 lines for %2 records")
            .arg(again.lineCount)
            .arg(live);
    for (const auto& [store, records] : contents.stores) {
        if (records.empty())
            continue;
        const auto it = again.stores.find(store);
        if (it == again.stores.end() || it->second != records)
            return QStringLiteral("the records of store \"%1\" changed in the rewrite").arg(store);
    }
    return {};
}

} // namespace scanvo::fuzz
