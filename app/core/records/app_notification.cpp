#include "core/records/app_notification.h"

#include "core/common/json_text.h"
#include "core/records/notification_database.h"

namespace scanvo {

namespace {
std::optional<QString> dataValue(const QMap<QString, QString>& data, const QString& key) {
    const auto found = data.constFind(key);
    return found == data.constEnd() ? std::nullopt : std::optional<QString>(*found);
}
} // namespace

AppNotification AppNotification::fromRemoteMessage(const PushMessage& message) {
    AppNotification n;
    const auto& part = message.notification;
    n.title = part && part->title ? part->title : dataValue(message.data, QStringLiteral("title"));
    n.body = part && part->body ? part->body : dataValue(message.data, QStringLiteral("body"));
    n.imageUrl = dataValue(message.data, QStringLiteral("imageUrl"));
    n.expdate = dataValue(message.data, QStringLiteral("expdate"));
    n.link = dataValue(message.data, QStringLiteral("link"));
    n.id = dataValue(message.data, QStringLiteral("id"));
    return n;
}

AppNotification AppNotification::fromRecord(const QJsonObject& record) {
    AppNotification n;
    n.title = jsonTextMember(record, QStringLiteral("title"));
    n.body = jsonTextMember(record, QStringLiteral("body"));
    n.imageUrl = jsonTextMember(record, QStringLiteral("imageUrl"));
    n.expdate = jsonTextMember(record, QStringLiteral("expdate"));
    n.link = jsonTextMember(record, QStringLiteral("url"));
    n.id = jsonTextMember(record, QStringLiteral("id"));
    return n;
}

void SaveNotif(NotificationDatabase& store, const PushMessage& message, QObject* context,
               StatusCompletion done) {
    store.init(context, [&store, message, context, done](Status<> opened) {
        if (!opened.ok()) {
            done(opened);
            return;
        }
        const AppNotification n = AppNotification::fromRemoteMessage(message);
        if (!n.title || !n.body || !n.imageUrl || !n.expdate || !n.link || !n.id) {
            done(failed(
                QStringLiteral("a push message without all of title, body, imageUrl, expdate, link and id")));
            return;
        }
        store.insertNotification(*n.id, *n.title, *n.body, *n.imageUrl, *n.link, *n.expdate, context,
                                 [done](Result<qint64> inserted) {
                                     done(inserted.ok() ? succeeded() : failed(inserted.error()));
                                 });
    });
}

} // namespace scanvo
