#pragma once

#include "core/records/app_notification.h"

#include <QFrame>

#include <optional>

class QTextEdit;

namespace scanvo {

class PlatformServices;

// One message in a dialog: its title with a close button, its picture and its text in a
// scrolling middle part, "مشاهده جزئیات" when it links somewhere, and "بستن". The title and
// text come from outside and are shown as plain text: no markup is rendered and nothing is
// loaded from them.
class BeautifulMessageDialog : public QFrame {
    Q_OBJECT
public:
    // The link opens through the URL launcher of `services`.
    BeautifulMessageDialog(PlatformServices& services, const QString& title,
                           const std::optional<QString>& body, const std::optional<QString>& imageUrl,
                           const std::optional<QString>& link, int maximumHeight, QWidget* parent = nullptr);

    // Opens it over the window that holds `from`; a tap outside closes it. Returns at once.
    static void show(PlatformServices& services, QWidget* from, const QString& title,
                     const std::optional<QString>& body, const std::optional<QString>& imageUrl,
                     const std::optional<QString>& link);

    QSize sizeHint() const override;

private:
    QTextEdit* m_body = nullptr;
};

// Has the run's notification controller mark the notification read (it refreshes, so the dot
// and the lists already show it read), then opens the message dialog. Nothing opens when the
// notification has no id or the store cannot be changed.
void showNotificationDialog(PlatformServices& services, QWidget* from, const AppNotification& notification);

} // namespace scanvo
