#include "core/records/notification_database.h"

#include "platform/platform_services.h"
#include "platform/preferences.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace scanvo {

namespace {

const QString kStore = u"notifications"_s;
const QString kDeletedMessages = u"deletedMessages"_s;

bool isAfter(const QDateTime& moment, qint64 nowUsecs) {
    return nowUsecs < moment.toMSecsSinceEpoch() * 1000;
}

// Appends `ids` to the remembered deleted ids and writes the list back; `unique` then keeps
// the first occurrence of each id only.
Status<> rememberDeleted(Preferences& preferences, const QStringList& ids, bool unique) {
    QStringList list = preferences.readStringList(kDeletedMessages).value_or(QStringList());
    list += ids;
    if (unique)
        list.removeDuplicates();
    if (!preferences.writeStringList(kDeletedMessages, list))
        return failed(u"cannot write the deleted message ids to the preferences"_s);
    return succeeded();
}

} // namespace

NotificationDatabase::NotificationDatabase(PlatformServices& platform)
    : RecordDatabase(platform, kStore, u"notifications.db"_s,
                     {u"id"_s, u"title"_s, u"body"_s, u"imageUrl"_s, u"url"_s, u"expdate"_s, u"read"_s,
                      u"createdAt"_s}) {}

void NotificationDatabase::insertNotification(const QString& id, const QString& title, const QString& body,
                                              const QString& imageUrl, const QString& url,
                                              const QString& expdate, QObject* context,
                                              Completion<qint64> done) {
    run<qint64>(context, std::move(done), [=, this]() -> Result<qint64> {
        if (m_db->findFirst(kStore, RecordFilter{u"id"_s, id}))
            return Result<qint64>::success(-1);
        QString createdAt = RecordTime::format(now());
        createdAt[10] = u'T';
        QJsonObject record;
        record.insert(u"id"_s, id);
        record.insert(u"title"_s, title);
        record.insert(u"body"_s, body);
        record.insert(u"imageUrl"_s, imageUrl);
        record.insert(u"url"_s, url);
        record.insert(u"expdate"_s, expdate);
        record.insert(u"read"_s, false);
        record.insert(u"createdAt"_s, createdAt);
        const std::optional<QDateTime> expiry = RecordTime::parseLocal(expdate);
        if (!expiry)
            return Result<qint64>::failure(
                u"expdate is not a date and time \"yyyy-MM-dd HH:mm:ss\": \"%1\""_s.arg(expdate));
        if (!isAfter(*expiry, now()))
            return Result<qint64>::success(-1);
        return m_db->add(kStore, record);
    });
}

void NotificationDatabase::getAllNotifications(QObject* context, Completion<QList<QJsonObject>> done) {
    run<QList<QJsonObject>>(context, std::move(done), [this] {
        const qint64 moment = now();
        QList<QJsonObject> kept;
        for (FoundRecord& found : m_db->find(kStore, std::nullopt, RecordOrder{u"createdAt"_s, true})) {
            const QJsonValue expdate = found.value.value(u"expdate"_s);
            if (!expdate.isString())
                continue;
            const std::optional<QDateTime> expiry = RecordTime::parseLocal(expdate.toString());
            if (expiry && isAfter(*expiry, moment))
                kept.append(std::move(found.value));
        }
        return Result<QList<QJsonObject>>::success(std::move(kept));
    });
}

void NotificationDatabase::markAsRead(const QString& id, QObject* context, StatusCompletion done) {
    run<Done>(context, std::move(done), [this, id]() -> Status<> {
        Result<int> updated = m_db->update(kStore, RecordFilter{u"id"_s, id}, QJsonObject{{u"read"_s, true}});
        return updated ? succeeded() : failed(updated.error());
    });
}

void NotificationDatabase::deleteNotification(const QString& id, QObject* context, StatusCompletion done) {
    run<Done>(context, std::move(done), [this, id]() -> Status<> {
        if (Result<int> removed = m_db->remove(kStore, RecordFilter{u"id"_s, id}); !removed)
            return failed(removed.error());
        if (Status<> remembered = rememberDeleted(platform().preferences(), {id}, false); !remembered)
            return remembered;
        return reopenNow();
    });
}

void NotificationDatabase::deleteAllNotifications(QObject* context, StatusCompletion done) {
    run<Done>(context, std::move(done), [this]() -> Status<> {
        QStringList ids;
        for (const FoundRecord& found : m_db->find(kStore)) {
            const QJsonValue id = found.value.value(u"id"_s);
            if (id.isString())
                ids.append(id.toString());
        }
        if (Result<int> removed = m_db->remove(kStore, std::nullopt); !removed)
            return failed(removed.error());
        if (Status<> remembered = rememberDeleted(platform().preferences(), ids, true); !remembered)
            return remembered;
        return reopenNow();
    });
}

void NotificationDatabase::reload(QObject* context, StatusCompletion done) {
    reopen(context, std::move(done));
}

} // namespace scanvo
