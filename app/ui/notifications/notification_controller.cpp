#include "ui/notifications/notification_controller.h"

#include "core/records/notification_database.h"
#include "ui/toolkit/controller_registry.h"

#include <QGuiApplication>

namespace scanvo {

namespace {
void report(const StatusCompletion& done, Status<> status) {
    if (done)
        done(std::move(status));
}
} // namespace

void NotificationController::onInit() {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        m_lifecycle = connect(app, &QGuiApplication::applicationStateChanged, this,
                              &NotificationController::didChangeAppLifecycleState);
    }
    checkUnreadNotifications();
}

void NotificationController::onClose() {
    disconnect(m_lifecycle);
}

void NotificationController::didChangeAppLifecycleState(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive)
        checkUnreadNotifications();
}

void NotificationController::readAll(std::function<void(Result<QList<QJsonObject>>)> done) {
    using Listing = Result<QList<QJsonObject>>;
    NotificationDatabase& store = NotificationDatabase::instance();
    store.init(this, [this, done](Status<> opened) {
        if (!opened.ok()) {
            done(Listing::failure(opened.error()));
            return;
        }
        NotificationDatabase::instance().reload(this, [this, done](Status<> reloaded) {
            if (!reloaded.ok()) {
                done(Listing::failure(reloaded.error()));
                return;
            }
            NotificationDatabase::instance().getAllNotifications(this, done);
        });
    });
}

void NotificationController::checkUnreadNotifications(StatusCompletion done) {
    readAll([this, done](Result<QList<QJsonObject>> listed) {
        if (!listed.ok()) {
            report(done, failed(listed.error()));
            return;
        }
        const bool unread =
            std::any_of(listed.value().cbegin(), listed.value().cend(), [](const QJsonObject& r) {
                return r.value(QStringLiteral("read")) == QJsonValue(false);
            });
        setHasUnread(unread);
        report(done, succeeded());
    });
}

void NotificationController::loadRecords(StatusCompletion done) {
    readAll([this, done](Result<QList<QJsonObject>> listed) {
        if (!listed.ok()) {
            report(done, succeeded()); // quietly: the values stay as they were
            return;
        }
        m_notificationList = listed.value();
        emit notificationListChanged();
        checkUnreadNotifications([done](Status<>) { report(done, succeeded()); });
    });
}

void NotificationController::refresh(StatusCompletion done) {
    loadRecords([this, done](Status<>) { checkUnreadNotifications(done); });
}

void NotificationController::replaceEntry(qsizetype index, const QJsonObject& record) {
    if (index < 0 || index >= m_notificationList.size())
        return;
    m_notificationList[index] = record;
    emit notificationListChanged();
}

void NotificationController::removeEntry(qsizetype index) {
    if (index < 0 || index >= m_notificationList.size())
        return;
    m_notificationList.removeAt(index);
    emit notificationListChanged();
}

void NotificationController::clearEntries() {
    m_notificationList.clear();
    emit notificationListChanged();
}

void NotificationController::setHasUnread(bool value) {
    if (m_hasUnread == value)
        return;
    m_hasUnread = value;
    emit hasUnreadChanged(value);
}

void handlePushMessage(const PushMessage& message, StatusCompletion done) {
    if (!message.notification) {
        report(done, succeeded());
        return;
    }
    auto* controller = ControllerRegistry::instance().find<NotificationController>();
    if (!controller) {
        report(done, failed(QStringLiteral("no notification controller to refresh")));
        return;
    }
    SaveNotif(message, controller, [done](Status<> saved) {
        if (!saved.ok()) {
            report(done, saved);
            return;
        }
        if (auto* current = ControllerRegistry::instance().find<NotificationController>())
            current->refresh(done);
    });
}

} // namespace scanvo
