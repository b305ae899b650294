#pragma once

#include "ui/main_menu/main_menu_controller.h"
#include "ui/notifications/notification_controller.h"
#include "ui/splash/splash_screen_controller.h"
#include "ui/toolkit/page_controller.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QStackedLayout;

namespace scanvo {

class MainMenuTab;

// The application's home after the splash screen: four tabs (home, services, history,
// profile and settings) in a pager with a bottom bar. The pager builds only the page in view:
// leaving a tab discards its page, and showing the tab again builds it anew. The fourth tab
// carries a red dot while a notification is unread. The back action never leaves it: a first
// request shows the exit hint, a second one within 2 seconds ends the program.
class MainmenuPage : public QWidget {
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget*()>;

    // The four pages come from the root (mainMenuPages), or from a test or a preview.
    // Where no splash screen's controller is left to take over, one of its own is made on
    // `context` with `exitDependencies` (the run's clock by default).
    MainmenuPage(AppContext& context, const QJsonObject& startupData, QList<PageFactory> pages,
                 SplashScreenController::Dependencies exitDependencies = {}, QWidget* parent = nullptr);

    MainMenuController* controller() const { return m_controller; }
    QWidget* currentPage() const { return m_current; }
    MainMenuTab* tab(int index) const { return m_tabs.value(index); }

private:
    void showPage(int index);
    void updateView();
    void showHomeForCapture();

    QJsonObject m_startupData;
    QList<PageFactory> m_pages;
    QPointer<MainMenuController> m_controller;
    QPointer<NotificationController> m_notifController;
    QPointer<SplashScreenController> m_exController;
    QStackedLayout* m_pager = nullptr;
    QPointer<QWidget> m_current;
    int m_currentIndex = -1;
    QList<MainMenuTab*> m_tabs;
};

} // namespace scanvo
