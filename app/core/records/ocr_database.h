#pragma once

#include "core/records/record_database.h"

#include <QJsonObject>
#include <QList>

namespace scanvo {

// The conversion records, in "ocr.db" in the user's documents folder: one per conversion
// made while the history setting is on. A record is a QJsonObject with the members "id"
// (integer: milliseconds since 1970 at insertion), "text", "thumbnail" (Base64 of the
// picture) and "createdAt" (local time, "2024-06-10 14:05:09.123"). Records handed out are
// the caller's own copies; a reader asks each member for the type it needs and treats
// anything else as absent.
//
// The application context holds the run's one. Call `init` (and wait for it) before
// anything else; every operation completes later on `context`, not at all when `context`
// has gone.
class OcrDatabase : public RecordDatabase {
public:
    explicit OcrDatabase(PlatformServices& platform);

    // Adds a record made from the clock and the two texts; the result is its key.
    void insertRecord(const QString& thumbnail, const QString& text, QObject* context,
                      Completion<qint64> done);
    // Every record, latest "createdAt" first; equal ones in the order they were added.
    void getAllRecords(QObject* context, Completion<QList<QJsonObject>> done);
    // Deletes every record whose "id" is the integer `id` spells in decimal; fails, deleting
    // nothing, when it spells none.
    void removewithID(const QString& id, QObject* context, StatusCompletion done);
    void deleteAll(QObject* context, StatusCompletion done);
};

} // namespace scanvo
