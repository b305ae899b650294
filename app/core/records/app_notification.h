#pragma once

#include "core/common/async.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

namespace scanvo {

class NotificationDatabase;

// A push message as the push-messaging client hands it over: an optional notification part
// (title and body, each optional) and a data map.
struct PushMessage {
    struct Notification {
        std::optional<QString> title;
        std::optional<QString> body;
    };
    std::optional<Notification> notification;
    QMap<QString, QString> data;
};

// One message to show, from a push message or from a notification record.
struct AppNotification {
    std::optional<QString> title;
    std::optional<QString> body;
    std::optional<QString> imageUrl;
    std::optional<QString> expdate;
    std::optional<QString> link;
    std::optional<QString> id;

    // Title and body from the notification part, else from the data; the rest from the data.
    static AppNotification fromRemoteMessage(const PushMessage& message);
    // The fields of a notification record ("url" becomes the link); members that are not
    // text are absent.
    static AppNotification fromRecord(const QJsonObject& record);
};

// Stores a push message as a notification record. Fails, storing nothing, when one of the six
// values is absent or the expiry cannot be read; a message whose id is stored already, or that
// has expired, is not stored and is no failure.
void SaveNotif(NotificationDatabase& store, const PushMessage& message, QObject* context,
               StatusCompletion done);

} // namespace scanvo
