#include "core/records/notification_database.h"
#include "platform/sealed_store.h"
#include "ui/main_menu/main_menu_controller.h"
#include "ui/main_menu/main_menu_tab.h"
#include "ui/main_menu/mainmenu_page.h"
#include "ui/root/my_app.h"
#include "ui/splash/splash_screen_controller.h"
#include "ui/toolkit/controller_registry.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/notices.h"
#include "ui/toolkit/page_controller.h"
#include "ui/toolkit/timer_source.h"

#include "core/records/record_test_support.h"
#include "support/app_window.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QLabel>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

class TestMainMenu : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordEnvironment> m_env;
    std::unique_ptr<AppWindow> m_app;
    ManualTimerSource m_timers;
    QDateTime m_now;
    QList<int> m_exits;
    int m_fetches = 0;
    QList<int> m_builds;
    QList<QPointer<QWidget>> m_built;
    SplashScreenController::Dependencies m_deps;

    MainmenuPage* menu() const { return m_app->window()->findChild<MainmenuPage*>(); }
    Navigator* navigator() const { return m_app->navigator(); }

    void open() {
        m_app->open([this]() -> QWidget* {
            QList<MainmenuPage::PageFactory> pages;
            for (int i = 0; i < 4; ++i) {
                pages.append([this, i]() -> QWidget* {
                    ++m_builds[i];
                    auto* page = new QLabel(u"صفحه %1"_s.arg(i));
                    page->setObjectName(u"page%1"_s.arg(i));
                    m_built.append(page);
                    return page;
                });
            }
            return new MainmenuPage(m_env->app(), QJsonObject{{u"Status"_s, u"Active"_s}}, pages, m_deps);
        });
    }
    void insertUnread(const QString& id) {
        auto& db = m_env->app().notificationDatabase();
        QVERIFY(awaitStatus([&](QObject* c, StatusCompletion d) { db.init(c, d); }).ok());
        QVERIFY(await<qint64>([&](QObject* c, Completion<qint64> d) {
                    db.insertNotification(id, u"t"_s, u"b"_s, QString(), QString(), u"2099-01-01 00:00:00"_s,
                                          c, d);
                }).ok());
    }

private slots:
    void initTestCase() { AppWindow::prepareApplication(); }
    void init() {
        m_env = std::make_unique<RecordEnvironment>();
        m_builds = {0, 0, 0, 0};
        m_built.clear();
        m_exits.clear();
        m_fetches = 0;
        m_now = QDateTime(QDate(2030, 1, 1), QTime(9, 0), Qt::LocalTime);
        // Leaving the program writes the encrypted store and the preferences first.
        m_env->platform().setSecureStorage(std::make_shared<SealedStore>(
            m_env->dir.filePath(u"secure"_s), SealedStore::KeyPlace::KeyFileOnly, nullptr));
        m_env->app().setExitRoute([this](int code) { m_exits.append(code); });
        Notices::instance().setTimerSource(&m_timers);
        m_deps = {};
        m_deps.now = [this] { return m_now; };
        m_deps.timers = &m_timers;
        m_deps.fetchOptions = [this] {
            ++m_fetches;
            return StartupFetch::Options{};
        };
        m_app = std::make_unique<AppWindow>(m_env->app());
    }
    void cleanup() { m_app.reset(); }

    void onlyThePageInViewIsBuilt() {
        open();
        QCOMPARE(m_builds, (QList<int>{1, 0, 0, 0}));
        QPointer<QWidget> home = menu()->currentPage();
        menu()->controller()->changePage(2);
        QCOMPARE(menu()->currentPage()->objectName(), u"page2"_s);
        QTRY_VERIFY(!home); // the page left is discarded
        QCOMPARE(m_builds, (QList<int>{1, 0, 1, 0}));
        // The tab bar drives the same change.
        menu()->tab(0)->click();
        QCOMPARE(menu()->controller()->selectedIndex(), 0);
        QCOMPARE(m_builds, (QList<int>{2, 0, 1, 0})); // built anew
        // The selected tab again changes nothing.
        QPointer<QWidget> again = menu()->currentPage();
        menu()->tab(0)->click();
        QCOMPARE(menu()->currentPage(), again.data());
        QCOMPARE(m_builds, (QList<int>{2, 0, 1, 0}));
    }

    void tabsShowWhichIsSelectedAndWhatIsUnread() {
        insertUnread(u"n1"_s);
        open();
        QTRY_VERIFY(menu()->tab(3)->showsNotificationDot());
        for (int i = 0; i < 3; ++i)
            QVERIFY(!menu()->tab(i)->showsNotificationDot());
        QVERIFY(menu()->tab(0)->isActive());
        QCOMPARE(menu()->tab(0)->accessibleName(), u"Home"_s);
        QCOMPARE(menu()->tab(3)->accessibleName(), u"ProfileSetting"_s);
        menu()->controller()->changePage(3);
        QVERIFY(menu()->tab(3)->isActive() && !menu()->tab(0)->isActive());
        // Both dots of the fourth tab lie inside its bounds, where they show.
        MainMenuTab* tab = menu()->tab(3);
        const QRect icon = tab->iconRect();
        QCOMPARE(tab->selectionDotRect().top(), qreal(icon.bottom() + 1 + 17));
        QCOMPARE(tab->selectionDotRect().size(), QSizeF(6, 6));
        QCOMPARE(tab->notificationDotRect().right(), qreal(icon.right() + 1 + 2));
        QCOMPARE(tab->notificationDotRect().top(), qreal(icon.top() - 2));
        QVERIFY(QRectF(tab->rect()).contains(tab->selectionDotRect()));
        QVERIFY(QRectF(tab->rect()).contains(tab->notificationDotRect()));
        QDir().mkpath(screenshotDir());
        m_app->window()->grab().save(screenshotDir() + u"/main-menu-unread.png"_s);
    }

    void newsArrivingInTheBackgroundShowsOnResume() {
        open();
        QTest::qWait(20);
        QVERIFY(!menu()->tab(3)->showsNotificationDot());
        insertUnread(u"late"_s);
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_VERIFY(menu()->tab(3)->showsNotificationDot());
    }

    void backPressedTwiceLeaves() {
        open();
        QVERIFY(!navigator()->back()); // the main menu never leaves
        QCOMPARE(Notices::instance().currentNotice()->title, u"خروج"_s);
        QVERIFY(m_exits.isEmpty());
        QVERIFY(menu()->isVisible());
        m_now = m_now.addMSecs(1500);
        navigator()->back();
        QCOMPARE(m_exits.size(), 1);
        QCOMPARE(m_exits.first(), 0);
    }

    void withoutASplashScreenTheChecksDoNotRunAgain() {
        QVERIFY(!ControllerRegistry::instance().find<SplashScreenController>());
        open();
        auto* controller = ControllerRegistry::instance().find<SplashScreenController>();
        QVERIFY(controller);
        QTest::qWait(20);
        QCOMPARE(m_fetches, 0);
        QCOMPARE(controller->connectionStatus(), ConnectionStatus::checking);
    }

    void keyboardReachesTheTabs() {
        open();
        menu()->tab(1)->setFocus();
        QTest::keyClick(menu()->tab(1), Qt::Key_Return);
        QCOMPARE(menu()->controller()->selectedIndex(), 1);
        QCOMPARE(menu()->currentPage()->objectName(), u"page1"_s);
    }
};

SCANVO_TEST_MAIN(TestMainMenu)
#include "tst_main_menu.moc"
