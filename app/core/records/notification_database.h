#pragma once

#include "core/records/record_database.h"

#include <QJsonObject>
#include <QList>

namespace scanvo {

// The notification records (news items and push messages), in "notifications.db" in the
// user's documents folder. A record is a QJsonObject with the members "id", "title", "body",
// "imageUrl", "url", "expdate" ("yyyy-MM-dd HH:mm:ss", local), "read" (boolean) and
// "createdAt" (local, "2024-06-10T14:05:09.123"). Records handed out are the caller's own
// copies; a reader treats a member of an unexpected type as absent.
//
// Deleted ids are remembered in the preferences under "deletedMessages", so that the
// startup fetch does not store them again.
//
// The application context holds the run's one. Call `init` first; every operation
// completes later on `context`, not at all when `context` has gone.
class NotificationDatabase : public RecordDatabase {
public:
    explicit NotificationDatabase(PlatformServices& platform);

    // Adds a notification unless one with `id` exists or `expdate` is not after now; the
    // result is the new key, or -1 when nothing was stored. Fails, storing nothing, when
    // `expdate` does not read as "yyyy-MM-dd HH:mm:ss" (unless the id exists).
    void insertNotification(const QString& id, const QString& title, const QString& body,
                            const QString& imageUrl, const QString& url, const QString& expdate,
                            QObject* context, Completion<qint64> done);
    // The notifications whose expiry is after now, latest "createdAt" first.
    void getAllNotifications(QObject* context, Completion<QList<QJsonObject>> done);
    // Sets "read" to true in every record with this id; no such record is no failure.
    void markAsRead(const QString& id, QObject* context, StatusCompletion done);
    // Deletes the records with this id, remembers the id, then reloads.
    void deleteNotification(const QString& id, QObject* context, StatusCompletion done);
    // Deletes every record (expired ones too), remembers every id once, then reloads.
    void deleteAllNotifications(QObject* context, StatusCompletion done);
    // Reads the file again from disk, after the operations already asked for.
    void reload(QObject* context, StatusCompletion done);
};

} // namespace scanvo
