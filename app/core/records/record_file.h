#pragma once

#include "core/common/result.h"
#include "core/records/record_file_reader.h"

#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

namespace scanvo {

// Matches the records whose member `field` equals `equals`.
struct RecordFilter {
    QString field;
    QJsonValue equals;
};

// Orders records by the text of member `field` (a member that is not text counts as empty);
// records with equal texts keep ascending key order.
struct RecordOrder {
    QString field;
    bool descending = false;
};

struct FoundRecord {
    qint64 key = 0;
    QJsonObject value;
};

// The moments of writing, announced to an observer (the crash test names where a kill
// landed by them).
enum class RecordFilePhase {
    AppendBegin,
    AppendWritten,
    AppendDone,
    CompactBegin,
    CompactProgress,
    CompactWritten,
    ReplaceBegin,
    ReplaceDone,
};

// One record file, open: the live records of its stores in memory, every change appended to
// the file as a line and on disk before the call returns, and the file compacted when
// enough of it is obsolete. Synchronous; the database classes queue the calls.
class RecordFile {
public:
    // The member order of each store's records, for writing them.
    using FieldOrders = QHash<QString, QStringList>;

    explicit RecordFile(QString path, FieldOrders fieldOrders = {});
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Reads the file, creating it when missing, recovering what an interrupted compaction
    // left, and rewriting it when something had to be skipped (after keeping a damaged file
    // aside). Fails when the file cannot be created or read; when it cannot be written yet,
    // what was read is served and the first change writes it.
    Status<> open();
    void close();
    bool isOpen() const { return m_open; }
    const QString& path() const { return m_path; }

    // Adds a record under a new key and returns the key.
    Result<qint64> add(const QString& store, const QJsonObject& value);
    // The records matching `filter` (all when none), in key order or in `order`.
    QList<FoundRecord> find(const QString& store, const std::optional<RecordFilter>& filter = std::nullopt,
                            const std::optional<RecordOrder>& order = std::nullopt) const;
    std::optional<FoundRecord> findFirst(const QString& store, const RecordFilter& filter) const;
    // Merges `patch` into each matching record; returns how many records changed.
    Result<int> update(const QString& store, const std::optional<RecordFilter>& filter,
                       const QJsonObject& patch);
    // Deletes the matching records (all when no filter); returns how many were deleted.
    Result<int> remove(const QString& store, const std::optional<RecordFilter>& filter);

    qint64 lineCount() const { return m_lineCount; }
    qint64 obsoleteCount() const { return m_obsoleteCount; }

    void setPhaseObserver(std::function<void(RecordFilePhase)> observer) { m_observer = std::move(observer); }

private:
    QString tildePath() const;
    QStringList fieldOrderOf(const QString& store) const;
    void announce(RecordFilePhase phase) const;
    bool matches(const QJsonObject& value, const std::optional<RecordFilter>& filter) const;

    Status<> openFile();
    Status<> createWithHeader();
    Status<> keepAside(const QString& why);
    Status<> openAppendHandle();
    // The rewrite still owed since opening, then the append handle.
    Status<> readyForWriting();
    Status<> append(const QByteArray& lines);
    Status<> compact();
    void compactIfDue();

    QString m_path;
    FieldOrders m_fieldOrders;
    QFile m_file;
    bool m_open = false;
    bool m_rewritePending = false; // opening found lines to drop and could not rewrite yet
    std::map<QString, RecordMap> m_stores;
    std::map<QString, qint64> m_highestKey;
    qint64 m_lineCount = 0;
    qint64 m_obsoleteCount = 0;
    std::function<void(RecordFilePhase)> m_observer;
};

} // namespace scanvo
