// The tab controller and the pager it drives: a jump selects the tab and shows its page at
// once, and the pager keeps only the page in view.

#include "main_menu_stand_in.h"
#include "support/test_main.h"

#include <QLabel>
#include <QSignalSpy>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

class TestTabController : public QObject {
    Q_OBJECT

    int m_built = 0;
    QWidget* buildPage(int index) {
        ++m_built;
        auto* page = new QLabel(u"page %1"_s.arg(index));
        page->setObjectName(u"page%1"_s.arg(index));
        return page;
    }

private slots:
    void init() { m_built = 0; }
    void cleanup() { ControllerRegistry::instance().clear(); }

    void controllerStartsOnTheHomeTab() {
        auto* controller = ControllerRegistry::instance().put<MainMenuController>();
        QCOMPARE(controller->selectedIndex(), 0);
        QVERIFY(controller->pageController());
        QCOMPARE(controller->pageController()->page(), 0);
        ControllerRegistry::instance().remove<MainMenuController>();
    }

    void changePageJumpsWithoutAnimation_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("right-to-left") << Qt::RightToLeft;
        QTest::newRow("left-to-right") << Qt::LeftToRight;
    }
    void changePageJumpsWithoutAnimation() {
        QFETCH(Qt::LayoutDirection, direction);
        qApp->setLayoutDirection(direction);
        MainMenuStandIn menu([this](int i) { return buildPage(i); });
        QVERIFY(QTest::qWaitForWindowExposed(&menu.navigator));
        QSignalSpy selected(menu.controller, &MainMenuController::selectedIndexChanged);

        menu.controller->changePage(1);
        // At once: no animation runs and the page already fills the view.
        QCOMPARE(menu.controller->selectedIndex(), 1);
        QCOMPARE(selected.size(), 1);
        QVERIFY(!menu.controller->pageController()->isAnimating());
        QCOMPARE(menu.controller->pageController()->position(), 1.0);
        QWidget* services = menu.pager->pageWidget(1);
        QVERIFY(services);
        QCOMPARE(services->geometry(), menu.pager->rect());
        QVERIFY(services->isVisible());

        // The page left behind is hidden at once and deleted on the next turn.
        QPointer<QWidget> home = menu.pager->pageWidget(0);
        QVERIFY(!menu.pager->pageWidget(0));
        QTRY_VERIFY(home.isNull());
        qApp->setLayoutDirection(Qt::LeftToRight);
    }

    void changePageToTheSelectedTabChangesNothing() {
        MainMenuStandIn menu([this](int i) { return buildPage(i); });
        menu.controller->changePage(2);
        QWidget* shown = menu.pager->pageWidget(2);
        const int built = m_built;
        QSignalSpy selected(menu.controller, &MainMenuController::selectedIndexChanged);
        menu.controller->changePage(2);
        QCOMPARE(selected.size(), 0);
        QCOMPARE(menu.pager->pageWidget(2), shown);
        QCOMPARE(m_built, built);
    }

    void aTabShownAgainIsBuiltAnew() {
        MainMenuStandIn menu([this](int i) { return buildPage(i); });
        QPointer<QWidget> first = menu.pager->pageWidget(0);
        menu.controller->changePage(3);
        QTRY_VERIFY(first.isNull());
        menu.controller->changePage(0);
        QVERIFY(menu.pager->pageWidget(0));
        QVERIFY(menu.pager->pageWidget(0) != first);
    }

    void aDragSettlesOnTheNextPageAndSelectsIt() {
        qApp->setLayoutDirection(Qt::RightToLeft);
        MainMenuStandIn menu([this](int i) { return buildPage(i); });
        QVERIFY(QTest::qWaitForWindowExposed(&menu.navigator));
        // Right to left: the next page lies to the left, so the drag goes rightwards.
        QWindow* window = menu.navigator.windowHandle();
        const QPoint start = menu.pager->mapTo(&menu.navigator, QPoint(100, 200));
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(window, start + QPoint(20 * i, 0));
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(200, 0));
        QTRY_COMPARE(menu.controller->selectedIndex(), 1);
        QTRY_COMPARE(menu.controller->pageController()->position(), 1.0);
        qApp->setLayoutDirection(Qt::LeftToRight);
    }

    void closingTheControllerDisposesThePager() {
        auto* controller = ControllerRegistry::instance().put<MainMenuController>();
        QPointer<PageController> pager = controller->pageController();
        ControllerRegistry::instance().remove<MainMenuController>();
        QVERIFY(pager.isNull());
    }
};

SCANVO_TEST_MAIN(TestTabController)
#include "tst_tab_controller.moc"
