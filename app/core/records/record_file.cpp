#include "core/records/record_file.h"

#include "core/records/record_format.h"
#include "core/records/record_line_writer.h"
#include "platform/diagnostics.h"
#include "platform/durable_file.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <numeric>

namespace scanvo {

namespace {

QString describe(const QString& what, const QFileDevice& file) {
    return QStringLiteral("%1 %2: %3").arg(what, file.fileName(), file.errorString());
}

// Numbers compare by value whether they were read as integers or not (an "id" read from a
// file against the integer a caller asks for).
bool sameValue(const QJsonValue& a, const QJsonValue& b) {
    if (a.isDouble() && b.isDouble()) {
        const qint64 wholeA = a.toInteger(0);
        const qint64 wholeB = b.toInteger(0);
        const bool integerA = wholeA != 0 || a.toDouble() == 0.0;
        const bool integerB = wholeB != 0 || b.toDouble() == 0.0;
        if (integerA && integerB)
            return wholeA == wholeB;
        return a.toDouble() == b.toDouble();
    }
    return a == b;
}

} // namespace

RecordFile::RecordFile(QString path, FieldOrders fieldOrders)
    : m_path(std::move(path))
    , m_fieldOrders(std::move(fieldOrders)) {}

RecordFile::~RecordFile() {
    close();
}

QString RecordFile::tildePath() const {
    const QFileInfo info(m_path);
    return info.absolutePath() + QStringLiteral("/~") + info.fileName();
}

QStringList RecordFile::fieldOrderOf(const QString& store) const {
    return m_fieldOrders.value(store);
}

void RecordFile::announce(RecordFilePhase phase) const {
    if (m_observer)
        m_observer(phase);
}

Status<> RecordFile::open() {
    if (m_open)
        return succeeded();
    Status<> opened = openFile();
    if (!opened)
        close(); // nothing half-read stays behind
    return opened;
}

Status<> RecordFile::openFile() {
    const QString tilde = tildePath();
    if (!QFileInfo::exists(m_path)) {
        if (QFileInfo::exists(tilde)) {
            // A compaction was cut short after its new file was complete: that file is the store.
            QString error;
            if (!DurableFile::replace(tilde, m_path, &error))
                return failed(QStringLiteral("cannot recover %1 from %2: %3").arg(m_path, tilde, error));
            DurableFile::syncFolder(QFileInfo(m_path).absolutePath());
        } else if (Status<> created = createWithHeader(); !created) {
            return created;
        }
    } else if (QFileInfo::exists(tilde)) {
        // The store file is whole (it is replaced in one step); the "~" file is a compaction
        // that did not finish, and the next compaction would overwrite it anyway.
        QFile::remove(tilde);
    }

    QFile reader(m_path);
    if (!reader.open(QIODevice::ReadOnly))
        return failed(describe(QStringLiteral("cannot open"), reader));
    const QByteArray bytes = reader.readAll();
    if (reader.error() != QFileDevice::NoError)
        return failed(describe(QStringLiteral("cannot read"), reader));
    reader.close();

    RecordFileContents contents = RecordFileReader::read(bytes);
    if (contents.droppedContent(bytes.size())) {
        const QString why =
            !contents.headerReadable       ? QStringLiteral("its first line is not a readable header")
            : contents.endedEarly          ? QStringLiteral("a line that is not a record ends its reading")
            : contents.unreadableLines > 0 ? QStringLiteral("some of its lines are not readable")
                                           : QStringLiteral("its last line is not readable");
        if (Status<> kept = keepAside(why); !kept)
            return kept;
    }

    m_stores = std::move(contents.stores);
    m_highestKey = std::move(contents.highestKey);
    m_lineCount = contents.lineCount;
    m_obsoleteCount = contents.obsoleteCount;
    if (!contents.headerReadable) {
        m_stores.clear();
        m_highestKey.clear();
        m_lineCount = 1;
        m_obsoleteCount = 0;
    }
    // What was skipped or ignored is dropped by a rewrite before anything is appended: lines
    // after an ignored tail would never be read again, and a line appended to an unterminated
    // one would join it. A rewrite that fails now (another program holds the file, as sync
    // tools and virus scanners do on Windows) does not shut the store: what was read is served,
    // and every change tries the rewrite again first.
    m_rewritePending = contents.needsRewrite();
    m_open = true;
    if (Status<> ready = readyForWriting(); !ready)
        writeDiagnostic(
            QStringLiteral("records: %1 is served as read and written later: %2").arg(m_path, ready.error()));
    else
        compactIfDue();
    return succeeded();
}

Status<> RecordFile::readyForWriting() {
    if (m_rewritePending) {
        if (Status<> compacted = compact(); !compacted)
            return compacted;
        m_rewritePending = false;
    }
    if (!m_file.isOpen())
        return openAppendHandle();
    return succeeded();
}

void RecordFile::close() {
    m_file.close();
    m_open = false;
    m_rewritePending = false;
    m_stores.clear();
    m_highestKey.clear();
    m_lineCount = 0;
    m_obsoleteCount = 0;
}

Status<> RecordFile::createWithHeader() {
    // Written whole under the "~" name first, so that a crash never leaves a store file
    // without its header.
    const QString tilde = tildePath();
    QFile file(tilde);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed(describe(QStringLiteral("cannot create"), file));
    const QByteArray header = RecordLineWriter::header();
    if (file.write(header) != header.size() || !DurableFile::sync(file)) {
        const Status<> failure = failed(describe(QStringLiteral("cannot write"), file));
        file.close();
        QFile::remove(tilde);
        return failure;
    }
    file.close();
    QString error;
    if (!DurableFile::replace(tilde, m_path, &error)) {
        QFile::remove(tilde);
        return failed(QStringLiteral("cannot create %1: %2").arg(m_path, error));
    }
    DurableFile::syncFolder(QFileInfo(m_path).absolutePath());
    return succeeded();
}

Status<> RecordFile::keepAside(const QString& why) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept = m_path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = m_path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::copy(m_path, kept))
        return failed(QStringLiteral("cannot keep a copy of the damaged file %1 as %2").arg(m_path, kept));
    writeDiagnostic(
        QStringLiteral("records: %1 is damaged (%2); kept as it was in %3").arg(m_path, why, kept));
    return succeeded();
}

Status<> RecordFile::openAppendHandle() {
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return failed(describe(QStringLiteral("cannot open for writing"), m_file));
    return succeeded();
}

Status<> RecordFile::append(const QByteArray& lines) {
    if (Status<> ready = readyForWriting(); !ready)
        return ready;
    announce(RecordFilePhase::AppendBegin);
    const qint64 before = m_file.size();
    const bool written = m_file.write(lines) == lines.size();
    announce(RecordFilePhase::AppendWritten);
    if (!written || !DurableFile::sync(m_file)) {
        const Status<> failure = failed(describe(QStringLiteral("cannot write to"), m_file));
        // Take back a partial line, so that the next one does not join onto it.
        if (!m_file.resize(before))
            m_file.close();
        return failure;
    }
    announce(RecordFilePhase::AppendDone);
    return succeeded();
}

Status<> RecordFile::compact() {
    announce(RecordFilePhase::CompactBegin);
    const QString tilde = tildePath();
    QFile out(tilde);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed(describe(QStringLiteral("cannot create"), out));
    bool ok = out.write(RecordLineWriter::header()) >= 0;
    qint64 live = 0;
    for (const auto& [store, records] : m_stores) {
        const QStringList order = fieldOrderOf(store);
        for (const auto& [key, value] : records) {
            if (!ok)
                break;
            ok = out.write(RecordLineWriter::valueLine(key, store, value, order)) >= 0;
            ++live;
            announce(RecordFilePhase::CompactProgress);
        }
    }
    ok = ok && DurableFile::sync(out);
    if (!ok) {
        const Status<> failure = failed(describe(QStringLiteral("cannot write"), out));
        out.close();
        QFile::remove(tilde);
        return failure;
    }
    out.close();
    announce(RecordFilePhase::CompactWritten);

    // Windows refuses to replace an open file; elsewhere the handle would go on writing to
    // the replaced file. Either way it is closed around the replace and opened again.
    const bool wasOpen = m_file.isOpen();
    m_file.close();
    announce(RecordFilePhase::ReplaceBegin);
    QString error;
    const bool replaced = DurableFile::replace(tilde, m_path, &error);
    if (replaced)
        DurableFile::syncFolder(QFileInfo(m_path).absolutePath());
    else
        QFile::remove(tilde);
    announce(RecordFilePhase::ReplaceDone);
    if (wasOpen) {
        if (Status<> handle = openAppendHandle(); !handle)
            return handle;
    }
    if (!replaced)
        return failed(QStringLiteral("cannot replace %1 by %2: %3").arg(m_path, tilde, error));
    m_lineCount = 1 + live;
    m_obsoleteCount = 0;
    return succeeded();
}

void RecordFile::compactIfDue() {
    if (m_obsoleteCount <= RecordFormat::compactionMinObsolete)
        return;
    if (m_obsoleteCount * RecordFormat::compactionShareDivisor <= m_lineCount)
        return;
    // The change that made compaction due is already committed; a failed compaction only
    // leaves the file longer than it needs to be, and the next change tries again.
    if (Status<> compacted = compact(); !compacted)
        writeDiagnostic(
            QStringLiteral("records: compaction of %1 failed: %2").arg(m_path, compacted.error()));
}

bool RecordFile::matches(const QJsonObject& value, const std::optional<RecordFilter>& filter) const {
    if (!filter)
        return true;
    const auto it = value.constFind(filter->field);
    return it != value.constEnd() && sameValue(it.value(), filter->equals);
}

Result<qint64> RecordFile::add(const QString& store, const QJsonObject& value) {
    if (!m_open)
        return Result<qint64>::failure(QStringLiteral("the record file %1 is not open").arg(m_path));
    RecordMap& records = m_stores[store];
    qint64 key = std::max<qint64>(m_highestKey[store], 0) + 1;
    while (records.count(key) != 0)
        ++key;
    if (Status<> written = append(RecordLineWriter::valueLine(key, store, value, fieldOrderOf(store)));
        !written)
        return Result<qint64>::failure(written.error());
    records.emplace(key, value);
    m_highestKey[store] = key;
    ++m_lineCount;
    compactIfDue();
    return Result<qint64>::success(key);
}

QList<FoundRecord> RecordFile::find(const QString& store, const std::optional<RecordFilter>& filter,
                                    const std::optional<RecordOrder>& order) const {
    QList<FoundRecord> found;
    const auto it = m_stores.find(store);
    if (it == m_stores.end())
        return found;
    found.reserve(static_cast<qsizetype>(it->second.size()));
    for (const auto& [key, value] : it->second) {
        if (matches(value, filter))
            found.append(FoundRecord{key, value});
    }
    if (!order)
        return found;

    // Each record's sort text is looked up once, not at every comparison.
    QStringList texts;
    texts.reserve(found.size());
    for (const FoundRecord& record : std::as_const(found))
        texts.append(record.value.value(order->field).toString());
    std::vector<qsizetype> indices(static_cast<size_t>(found.size()));
    std::iota(indices.begin(), indices.end(), 0);
    std::stable_sort(indices.begin(), indices.end(), [&](qsizetype a, qsizetype b) {
        return order->descending ? texts[b] < texts[a] : texts[a] < texts[b];
    });
    QList<FoundRecord> sorted;
    sorted.reserve(found.size());
    for (const qsizetype i : indices)
        sorted.append(std::move(found[i]));
    return sorted;
}

std::optional<FoundRecord> RecordFile::findFirst(const QString& store, const RecordFilter& filter) const {
    const auto it = m_stores.find(store);
    if (it == m_stores.end())
        return std::nullopt;
    for (const auto& [key, value] : it->second) {
        if (matches(value, filter))
            return FoundRecord{key, value};
    }
    return std::nullopt;
}

Result<int> RecordFile::update(const QString& store, const std::optional<RecordFilter>& filter,
                               const QJsonObject& patch) {
    if (!m_open)
        return Result<int>::failure(QStringLiteral("the record file %1 is not open").arg(m_path));
    const QStringList order = fieldOrderOf(store);
    QByteArray lines;
    std::vector<FoundRecord> changed;
    for (const FoundRecord& record : find(store, filter)) {
        QJsonObject merged = record.value;
        for (auto it = patch.constBegin(); it != patch.constEnd(); ++it)
            merged.insert(it.key(), it.value());
        if (merged == record.value)
            continue; // nothing would change: no line
        lines.append(RecordLineWriter::valueLine(record.key, store, merged, order));
        changed.push_back(FoundRecord{record.key, std::move(merged)});
    }
    if (changed.empty())
        return Result<int>::success(0);
    if (Status<> written = append(lines); !written)
        return Result<int>::failure(written.error());
    RecordMap& records = m_stores[store];
    for (FoundRecord& record : changed)
        records[record.key] = std::move(record.value);
    const auto count = static_cast<qint64>(changed.size());
    m_lineCount += count;
    m_obsoleteCount += count;
    compactIfDue();
    return Result<int>::success(static_cast<int>(count));
}

Result<int> RecordFile::remove(const QString& store, const std::optional<RecordFilter>& filter) {
    if (!m_open)
        return Result<int>::failure(QStringLiteral("the record file %1 is not open").arg(m_path));
    QByteArray lines;
    std::vector<qint64> keys;
    for (const FoundRecord& record : find(store, filter)) {
        lines.append(RecordLineWriter::deletionLine(record.key, store));
        keys.push_back(record.key);
    }
    if (keys.empty())
        return Result<int>::success(0);
    if (Status<> written = append(lines); !written)
        return Result<int>::failure(written.error());
    RecordMap& records = m_stores[store];
    for (const qint64 key : keys)
        records.erase(key);
    const auto count = static_cast<qint64>(keys.size());
    m_lineCount += count;
    m_obsoleteCount += count;
    compactIfDue();
    return Result<int>::success(static_cast<int>(count));
}

} // namespace scanvo
