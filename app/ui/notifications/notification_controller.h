#pragma once

#include "core/common/async.h"
#include "core/records/app_notification.h"
#include "ui/toolkit/controller.h"

#include <QJsonObject>
#include <QList>

namespace scanvo {

class NotificationDatabase;

// The run's one view of the notification store: the unexpired notifications (newest first)
// and whether one of them is unread. Every check reads the file again, so what another
// opener wrote is seen; overlapping checks each set the values from their own reading, and
// the last to finish decides. Registered for the whole run before the first screen.
class NotificationController : public Controller {
    Q_OBJECT
    Q_PROPERTY(bool hasUnread READ hasUnread NOTIFY hasUnreadChanged)
    Q_PROPERTY(QList<QJsonObject> notificationList READ notificationList NOTIFY notificationListChanged)
public:
    explicit NotificationController(NotificationDatabase& store)
        : m_store(store) {}

    NotificationDatabase& store() const { return m_store; }

    bool hasUnread() const { return m_hasUnread; }
    const QList<QJsonObject>& notificationList() const { return m_notificationList; }

    void onInit() override;
    void onClose() override;
    void didChangeAppLifecycleState(Qt::ApplicationState state);

    // Reopens the store and sets hasUnread from what it lists.
    void checkUnreadNotifications(StatusCompletion done = {});
    // Reopens the store and sets notificationList, then checks the unread state. Failures
    // end it quietly: the values keep what they had reached.
    void loadRecords(StatusCompletion done = {});
    // loadRecords, then checkUnreadNotifications, each waited for.
    void refresh(StatusCompletion done = {});

    // The store operations of the screens, each opening the store first and refreshing after,
    // so that the dot and the lists already show the change when `done` runs. `done` runs on
    // the context's thread, not at all once the context has gone; a failure is written as
    // one diagnostic line here, and the screen says what the user should know.
    //
    // Marks the notification read (the message dialog opens after); `done` runs once it is
    // marked, whatever the refresh finds, and not at all when it has no id or cannot be marked.
    void markAsRead(const AppNotification& notification, QObject* context, StatusCompletion done);
    // Deletes the notification `idText`; the entry that still holds it leaves the list at once
    // (the one at `position` when it is still there, else wherever it went).
    void deleteNotification(const QString& idText, qsizetype position, QObject* context,
                            StatusCompletion done);
    // Deletes them all; the list is emptied at once.
    void deleteAllNotifications(QObject* context, StatusCompletion done);

    // The list with one entry replaced (a row shown as read before the store says so).
    void replaceEntry(qsizetype index, const QJsonObject& record);
    // The list without one entry (a deleted row, before the refresh that follows).
    void removeEntry(qsizetype index);
    void clearEntries();

signals:
    void hasUnreadChanged(bool hasUnread);
    void notificationListChanged();

private:
    void readAll(std::function<void(Result<QList<QJsonObject>>)> done);
    // Opens the store and runs `operation` with a completion that refreshes after a success;
    // every failure is written with `what` and ends in `done`.
    void changeStore(const QString& what, std::function<void(StatusCompletion)> operation, QObject* context,
                     StatusCompletion done);
    void setHasUnread(bool value);

    NotificationDatabase& m_store;
    bool m_hasUnread = false;
    QList<QJsonObject> m_notificationList;
    QMetaObject::Connection m_lifecycle;
};

// What arrives from the push-messaging client: stored, then the controller refreshed. A
// message without a notification part is ignored.
void handlePushMessage(const PushMessage& message, StatusCompletion done = {});

} // namespace scanvo
