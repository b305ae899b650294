#include "core/records/ocr_database.h"

using namespace Qt::StringLiterals;

namespace scanvo {

namespace {

const QString kStore = u"ocr"_s;

// A decimal integer: an optional sign and digits, nothing else, within 64 bits.
std::optional<qint64> decimalInteger(const QString& text) {
    const QStringView digits =
        text.startsWith(u'-') || text.startsWith(u'+') ? QStringView(text).mid(1) : text;
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

OcrDatabase::OcrDatabase(PlatformServices& platform)
    : RecordDatabase(platform, kStore, u"ocr.db"_s, {u"id"_s, u"text"_s, u"thumbnail"_s, u"createdAt"_s}) {}

void OcrDatabase::insertRecord(const QString& thumbnail, const QString& text, QObject* context,
                               Completion<qint64> done) {
    run<qint64>(context, std::move(done), [this, thumbnail, text] {
        // The id and the creation time read the clock each for itself.
        const qint64 id = RecordTime::milliseconds(now());
        QJsonObject record;
        record.insert(u"id"_s, id);
        record.insert(u"text"_s, text);
        record.insert(u"thumbnail"_s, thumbnail);
        record.insert(u"createdAt"_s, RecordTime::format(now()));
        return m_db->add(kStore, record);
    });
}

void OcrDatabase::getAllRecords(QObject* context, Completion<QList<QJsonObject>> done) {
    run<QList<QJsonObject>>(context, std::move(done), [this] {
        QList<QJsonObject> records;
        for (FoundRecord& found : m_db->find(kStore, std::nullopt, RecordOrder{u"createdAt"_s, true}))
            records.append(std::move(found.value));
        return Result<QList<QJsonObject>>::success(std::move(records));
    });
}

void OcrDatabase::removewithID(const QString& id, QObject* context, StatusCompletion done) {
    run<Done>(context, std::move(done), [this, id]() -> Status<> {
        const std::optional<qint64> value = decimalInteger(id);
        if (!value)
            return failed(u"not a decimal integer: \"%1\""_s.arg(id));
        Result<int> removed = m_db->remove(kStore, RecordFilter{u"id"_s, QJsonValue(*value)});
        return removed ? succeeded() : failed(removed.error());
    });
}

void OcrDatabase::deleteAll(QObject* context, StatusCompletion done) {
    run<Done>(context, std::move(done), [this]() -> Status<> {
        Result<int> removed = m_db->remove(kStore, std::nullopt);
        return removed ? succeeded() : failed(removed.error());
    });
}

} // namespace scanvo
