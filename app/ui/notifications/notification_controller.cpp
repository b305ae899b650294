#include "ui/notifications/notification_controller.h"

#include "core/common/json_text.h"
#include "core/records/notification_database.h"
#include "platform/diagnostics.h"
#include "ui/toolkit/controller_registry.h"

#include <QGuiApplication>
#include <QPointer>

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
    m_store.init(this, [this, done](Status<> opened) {
        if (!opened.ok()) {
            done(Listing::failure(opened.error()));
            return;
        }
        m_store.reload(this, [this, done](Status<> reloaded) {
            if (!reloaded.ok()) {
                done(Listing::failure(reloaded.error()));
                return;
            }
            m_store.getAllNotifications(this, done);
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

void NotificationController::changeStore(const QString& what, std::function<void(StatusCompletion)> operation,
                                         QObject* context, StatusCompletion done) {
    QPointer<QObject> guard(context);
    const auto finish = [guard, what, done](Status<> status) {
        if (!status.ok())
            writeDiagnostic(what + QStringLiteral(": ") + status.error());
        if (guard)
            report(done, std::move(status));
    };
    m_store.init(this, [this, operation = std::move(operation), finish](Status<> opened) {
        if (!opened.ok())
            return finish(opened);
        operation([this, finish](Status<> changed) {
            if (!changed.ok())
                return finish(changed);
            refresh(finish);
        });
    });
}

void NotificationController::markAsRead(const AppNotification& notification, QObject* context,
                                        StatusCompletion done) {
    QPointer<QObject> guard(context);
    const auto fail = [](const QString& why) {
        writeDiagnostic(QStringLiteral("opening a notification: ") + why);
    };
    if (!notification.id)
        return fail(QStringLiteral("it has no id"));
    const QString id = *notification.id;
    m_store.init(this, [this, id, guard, fail, done](Status<> opened) {
        if (!opened.ok())
            return fail(opened.error());
        m_store.markAsRead(id, this, [this, guard, fail, done](Status<> marked) {
            if (!marked.ok())
                return fail(marked.error());
            // Marked: the dialog opens whether or not the refresh reads the store again.
            refresh([guard, done](Status<>) {
                if (guard)
                    report(done, succeeded());
            });
        });
    });
}

void NotificationController::deleteNotification(const QString& idText, qsizetype position, QObject* context,
                                                StatusCompletion done) {
    changeStore(
        QStringLiteral("deleting a notification"),
        [this, idText, position](StatusCompletion changed) {
            m_store.deleteNotification(idText, this, [this, idText, position, changed](Status<> removed) {
                if (removed.ok()) {
                    // The entry that still holds this record: the one at `position` when
                    // it is still there, else wherever it went; none when a refresh took
                    // it already.
                    const auto holds = [&](qsizetype i) {
                        return jsonTextOrEmpty(m_notificationList.at(i), QLatin1StringView("id")) == idText;
                    };
                    qsizetype at = position >= 0 && position < m_notificationList.size() && holds(position)
                                       ? position
                                       : -1;
                    for (qsizetype i = 0; at < 0 && i < m_notificationList.size(); ++i) {
                        if (holds(i))
                            at = i;
                    }
                    removeEntry(at);
                }
                changed(removed);
            });
        },
        context, std::move(done));
}

void NotificationController::deleteAllNotifications(QObject* context, StatusCompletion done) {
    changeStore(
        QStringLiteral("deleting every notification"),
        [this](StatusCompletion changed) {
            m_store.deleteAllNotifications(this, [this, changed](Status<> removed) {
                if (removed.ok())
                    clearEntries();
                changed(removed);
            });
        },
        context, std::move(done));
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
    SaveNotif(controller->store(), message, controller, [done](Status<> saved) {
        if (!saved.ok()) {
            report(done, saved);
            return;
        }
        if (auto* current = ControllerRegistry::instance().find<NotificationController>())
            current->refresh(done);
    });
}

} // namespace scanvo
