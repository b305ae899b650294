#include "core/records/record_file_reader.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <optional>

namespace scanvo {

namespace {

std::optional<qint64> integerOf(const QJsonValue& v) {
    if (!v.isDouble())
        return std::nullopt;
    const qint64 n = v.toInteger(0);
    if (n == 0 && v.toDouble() != 0.0)
        return std::nullopt; // a fraction, or beyond the range of a key
    return n;
}

enum class LineKind { Record, Header, End, Unreadable };

struct RecordLine {
    LineKind kind = LineKind::Unreadable;
    qint64 key = 0;
    bool deleted = false;
    QString store;
    QJsonObject value;
};

RecordLine parseLine(const QByteArray& line) {
    RecordLine out;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return out;
    const QJsonObject object = doc.object();
    const auto keyIt = object.constFind(QLatin1StringView("key"));
    if (keyIt == object.constEnd()) {
        out.kind = object.contains(QLatin1StringView("version")) ? LineKind::Header : LineKind::End;
        return out;
    }
    const std::optional<qint64> key = integerOf(keyIt.value());
    const QJsonValue store = object.value(QLatin1StringView("store"));
    if (!key || !store.isString())
        return out;
    out.key = *key;
    out.store = store.toString();
    out.deleted = object.value(QLatin1StringView("deleted")).toBool(false);
    if (!out.deleted) {
        const QJsonValue value = object.value(QLatin1StringView("value"));
        if (!value.isObject())
            return out;
        out.value = value.toObject();
    }
    out.kind = LineKind::Record;
    return out;
}

bool isHeader(const QByteArray& line) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    return error.error == QJsonParseError::NoError && doc.isObject() &&
           integerOf(doc.object().value(QLatin1StringView("version"))).has_value();
}

void apply(RecordFileContents& contents, RecordLine&& line) {
    RecordMap& records = contents.stores[line.store];
    auto [highest, fresh] = contents.highestKey.try_emplace(line.store, line.key);
    if (!fresh && line.key > highest->second)
        highest->second = line.key;
    const auto present = records.find(line.key);
    if (present != records.end())
        ++contents.obsoleteCount;
    if (line.deleted) {
        if (present != records.end())
            records.erase(present);
    } else if (present != records.end()) {
        present->second = std::move(line.value);
    } else {
        records.emplace(line.key, std::move(line.value));
    }
}

} // namespace

RecordFileContents RecordFileReader::read(const QByteArray& bytes) {
    RecordFileContents contents;
    qsizetype pos = 0;
    bool first = true;
    while (pos < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', pos);
        const bool terminated = end >= 0;
        const qsizetype next = terminated ? end + 1 : bytes.size();
        const QByteArray line =
            QByteArray::fromRawData(bytes.constData() + pos, (terminated ? end : next) - pos);
        const bool last = next >= bytes.size();
        pos = next;

        if (first) {
            first = false;
            // The header may be the whole file without its line feed: the rewrite that
            // follows an unterminated line gives it one.
            contents.headerReadable = isHeader(line);
            if (!contents.headerReadable)
                return contents;
            ++contents.lineCount;
            contents.unterminatedLastLine = !terminated;
            continue;
        }
        if (!terminated) {
            // Never reported written: dropped, so that the next line cannot join onto it.
            contents.unterminatedLastLine = true;
            break;
        }
        RecordLine record = parseLine(line);
        switch (record.kind) {
        case LineKind::Record:
            ++contents.lineCount;
            apply(contents, std::move(record));
            break;
        case LineKind::Header:
            ++contents.lineCount;
            break;
        case LineKind::End:
            contents.endedEarly = true;
            return contents;
        case LineKind::Unreadable:
            if (last)
                contents.unreadableLastLine = true;
            else
                ++contents.unreadableLines;
            break;
        }
    }
    return contents;
}

} // namespace scanvo
