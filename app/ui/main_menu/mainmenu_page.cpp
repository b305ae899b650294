#include "ui/main_menu/mainmenu_page.h"

#include "ui/capture/capture_requests.h"
#include "ui/main_menu/main_menu_controller.h"
#include "ui/main_menu/main_menu_tab.h"
#include "ui/notifications/notification_controller.h"
#include "ui/splash/splash_screen_controller.h"
#include "ui/toolkit/controller_registry.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/page_controller.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/theme_data.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace scanvo {

namespace {

struct TabInfo {
    const char* label;
    const char* outline;
    const char* filled;
};
const TabInfo kTabs[] = {
    {"Home", "lib/assets/images/icons/home_outline.svg", "lib/assets/images/icons/home_filled.svg"},
    {"Services", "lib/assets/images/icons/allservices_outline.svg",
     "lib/assets/images/icons/allservices_filled.svg"},
    {"History", "lib/assets/images/icons/history_outline.svg", "lib/assets/images/icons/history_filled.svg"},
    {"ProfileSetting", "lib/assets/images/icons/usericon_outline.svg",
     "lib/assets/images/icons/usericon_filled.svg"},
};

} // namespace

MainmenuPage::MainmenuPage(AppContext& context, const QJsonObject& startupData, QList<PageFactory> pages,
                           SplashScreenController::Dependencies exitDependencies, QWidget* parent)
    : QWidget(parent)
    , m_startupData(startupData)
    , m_pages(std::move(pages)) {
    setObjectName(QStringLiteral("mainMenu"));
    ControllerRegistry& registry = ControllerRegistry::instance();

    // The notification state follows the application back to the foreground.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive && m_notifController)
                m_notifController->refresh();
        });
    }
    m_controller = registry.put<MainMenuController>(this);
    m_notifController = registry.find<NotificationController>();
    // The splash screen's controller, still registered while its screen is being replaced;
    // where there is none, one that does not run the start-up checks again.
    m_exController = registry.put<SplashScreenController>(
        [&context, &exitDependencies] {
            return SplashScreenController::withoutStartupChecks(context, exitDependencies);
        },
        this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* pagerHost = new QWidget(this);
    pagerHost->setObjectName(QStringLiteral("mainMenuPager"));
    m_pager = new QStackedLayout(pagerHost);
    column->addWidget(pagerHost, 1);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("mainMenuBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    Theme::setPiece(bar, Theme::Piece::NavigationBar);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        auto* item =
            new MainMenuTab(QString::fromLatin1(kTabs[i].label), QString::fromLatin1(kTabs[i].outline),
                            QString::fromLatin1(kTabs[i].filled), bar);
        item->setObjectName(QStringLiteral("mainMenuTab%1").arg(i));
        connect(item, &QAbstractButton::clicked, this, [this, i] {
            if (m_controller)
                m_controller->changePage(i);
        });
        row->addWidget(item);
        m_tabs.append(item);
    }
    column->addWidget(bar);

    if (m_controller && m_controller->pageController()) {
        connect(m_controller->pageController(), &PageController::pageChanged, this, &MainmenuPage::showPage);
    }
    if (m_controller)
        connect(m_controller, &MainMenuController::selectedIndexChanged, this, &MainmenuPage::updateView);
    if (m_notifController)
        connect(m_notifController, &NotificationController::hasUnreadChanged, this,
                &MainmenuPage::updateView);

    // A capture of the screen, asked for with the key or by a later start, is the home
    // page's: it comes into view and takes the request when it is free.
    auto* capture = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this);
    capture->setContext(Qt::WindowShortcut);
    connect(capture, &QShortcut::activated, this, [] { CaptureRequests::instance().requestCapture(); });
    connect(&CaptureRequests::instance(), &CaptureRequests::captureRequested, this,
            &MainmenuPage::showHomeForCapture);

    Navigator::interceptBack(this, [this] {
        if (m_exController)
            m_exController->handleBackPress();
    });

    showPage(m_controller ? m_controller->selectedIndex() : 0);
    if (m_notifController)
        m_notifController->refresh();
    if (CaptureRequests::instance().hasPendingCapture())
        showHomeForCapture();
}

void MainmenuPage::showHomeForCapture() {
    if (m_controller && m_controller->selectedIndex() != 0)
        m_controller->changePage(0);
}

// The pager keeps no page alive off screen: the old page goes, the new one is built.
void MainmenuPage::showPage(int index) {
    if (index < 0 || index >= m_pages.size() || !m_pages.at(index) || (index == m_currentIndex && m_current))
        return;
    if (m_controller && m_controller->selectedIndex() != index)
        m_controller->setSelectedIndex(index);
    if (m_current) {
        m_pager->removeWidget(m_current);
        m_current->deleteLater();
    }
    m_currentIndex = index;
    m_current = m_pages.at(index)();
    m_pager->addWidget(m_current);
    m_pager->setCurrentWidget(m_current);
    updateView();
}

void MainmenuPage::updateView() {
    const int selected = m_controller ? m_controller->selectedIndex() : 0;
    const bool unread = m_notifController && m_notifController->hasUnread();
    for (int i = 0; i < m_tabs.size(); ++i) {
        m_tabs.at(i)->setActive(i == selected);
        m_tabs.at(i)->setShowsNotificationDot(i == 3 && unread);
    }
}

} // namespace scanvo
