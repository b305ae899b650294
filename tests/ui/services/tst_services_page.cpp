// The services page: its two cards of entry rows, the free badge and the lines between rows,
// what a row opens, and the controller that lets the home page find the tools header on the
// page shown now.

#include "ui/services/category_row.h"
#include "ui/services/destination_page_controller.h"
#include "ui/services/services_page.h"
#include "ui/toolkit/scroll_controller.h"

#include "services_test_support.h"
#include "support/test_context.h"
#include "support/test_main.h"
#include "ui/main_menu/main_menu_stand_in.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

namespace {

QList<CategoryRow*> rowsOf(QWidget* page, const QString& card) {
    QWidget* frame = page->findChild<QWidget*>(card);
    return frame ? frame->findChildren<CategoryRow*>() : QList<CategoryRow*>();
}

} // namespace

class TestServicesPage : public QObject {
    Q_OBJECT
    TestContext m_context;
private slots:
    void cleanup() { ControllerRegistry::instance().clear(); }

    void rowsBadgesAndLines_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
    }
    void rowsBadgesAndLines() {
        QFETCH(int, count);
        ServicesPage page(m_context.app, QJsonObject{{u"Converts"_s, entries(count, u"c"_s)},
                                                     {u"Services"_s, entries(2, u"s"_s)}});
        const QList<CategoryRow*> rows = rowsOf(&page, u"convertsCard"_s);
        QCOMPARE(rows.size(), count);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(rows.at(i)->item().label, u"c%1"_s.arg(i));
            // A line under every row but the last of its card.
            QCOMPARE(rows.at(i)->drawsLine(), i < count - 1);
        }
        // The headers stay, above an empty card too.
        QStringList headers;
        for (QLabel* label : page.findChildren<QLabel*>())
            if (label->objectName() == u"sectionHeader"_s || label->objectName() == u"toolsHeader"_s)
                headers << label->text();
        QCOMPARE(headers, (QStringList{u"تبدیل ها"_s, u"ابزارها"_s}));
        QCOMPARE(rowsOf(&page, u"servicesCard"_s).size(), 2);
    }

    void freeBadge_data() {
        QTest::addColumn<QJsonValue>("isfree");
        QTest::addColumn<bool>("badge");
        QTest::newRow("json true") << QJsonValue(true) << true;
        QTest::newRow("TRUE") << QJsonValue(u"TRUE"_s) << true;
        QTest::newRow("json false") << QJsonValue(false) << false;
        QTest::newRow("yes") << QJsonValue(u"yes"_s) << false;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
    }
    void freeBadge() {
        QFETCH(QJsonValue, isfree);
        QFETCH(bool, badge);
        ServicesPage page(
            m_context.app,
            QJsonObject{{u"Services"_s, QJsonArray{entry(u"ابزار"_s, u"https://example.org"_s, isfree)}}});
        const QList<CategoryRow*> rows = rowsOf(&page, u"servicesCard"_s);
        QCOMPARE(rows.size(), 1);
        QLabel* shown = rows.first()->findChild<QLabel*>(u"freeBadge"_s);
        QCOMPARE(shown != nullptr, badge);
        if (shown)
            QCOMPARE(shown->text(), u"(رایگان)"_s);
    }

    void malformedListsShowWhatIsWellFormed() {
        QJsonArray converts{entry(u"خوب"_s, u"https://example.org"_s), u"not an entry"_s, QJsonValue(7),
                            QJsonObject{{u"label"_s, u"بی نشانی"_s}}};
        ServicesPage page(m_context.app,
                          QJsonObject{{u"Converts"_s, converts}, {u"Services"_s, u"not a list"_s}});
        QCOMPARE(rowsOf(&page, u"convertsCard"_s).size(), 1);
        QCOMPARE(rowsOf(&page, u"servicesCard"_s).size(), 0);
    }

    void aRowOpensItsAddressOnlyWhenItIsAWebAddress_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << u"https://example.org/tools#a"_s << true;
        QTest::newRow("http") << u"http://127.0.0.1:8080/x"_s << true;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
    }
    void aRowOpensItsAddressOnlyWhenItIsAWebAddress() {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        auto launches = recordLaunches(m_context.platform);
        ServicesPage page(m_context.app, QJsonObject{{u"Converts"_s, QJsonArray{entry(u"یک"_s, url)}}});
        page.resize(400, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTest::mouseClick(rowsOf(&page, u"convertsCard"_s).first(), Qt::LeftButton);
        QCOMPARE(launches->launches.size(), opened ? 1 : 0);
        if (opened) {
            QCOMPARE(launches->launches.first().url, QUrl(url));
            QCOMPARE(launches->launches.first().mode, LaunchMode::InAppBrowserView);
        }
    }

    // The registry keeps the first controller while the main menu builds a new page on
    // every visit: the key and the scroll controller follow the page shown now.
    void theControllerFollowsThePageShownNow() {
        const QJsonObject data{{u"Converts"_s, entries(20, u"c"_s)}, {u"Services"_s, entries(3, u"s"_s)}};
        MainMenuStandIn menu([&](int i) -> QWidget* {
            return i == 1 ? static_cast<QWidget*>(new ServicesPage(m_context.app, data)) : new QWidget;
        });
        QVERIFY(QTest::qWaitForWindowExposed(&menu.navigator));
        menu.controller->changePage(1);
        QPointer<ServicesPage> first = menu.page<ServicesPage>(1);
        QVERIFY(first);
        auto* controller = ControllerRegistry::instance().find<DestinationPageController>();
        QVERIFY(controller);
        QCOMPARE(controller->toolsKey(), first->toolsHeader());

        // Away and back before the first page is deleted: the registry keeps its controller.
        menu.controller->changePage(0);
        menu.controller->changePage(1);
        QPointer<ServicesPage> second = menu.page<ServicesPage>(1);
        QVERIFY(second && second != first);
        QTRY_VERIFY(first.isNull());
        QCOMPARE(ControllerRegistry::instance().find<DestinationPageController>(), controller);
        QCOMPARE(controller->toolsKey(), second->toolsHeader());

        QTRY_VERIFY(controller->toolsHeaderOffset().value_or(0) > 0);
        const int offset = *controller->toolsHeaderOffset();
        QCOMPARE(offset, second->toolsHeader()->mapTo(second->scrollView()->widget(), QPoint()).y());
        controller->pageScrollController()->animateTo(offset, std::chrono::milliseconds(300),
                                                      QEasingCurve::InOutCubic);
        QTRY_COMPARE(second->scrollView()->verticalScrollBar()->value(),
                     qMin(offset, second->scrollView()->verticalScrollBar()->maximum()));
    }

    void aControllerWhosePageHasGoneFindsNoHeader() {
        auto* page = new ServicesPage(m_context.app, QJsonObject{});
        page->show();
        QPointer<DestinationPageController> controller = page->controller();
        QVERIFY(controller->toolsHeaderOffset().has_value());
        QWidget* header = page->toolsHeader();
        page->hide();
        QVERIFY(!controller->toolsHeaderOffset().has_value());
        QCOMPARE(controller->toolsKey(), header);
        delete page;
        // The page owned the controller: it goes with it, and its scroll controller too.
        QVERIFY(controller.isNull());
        QVERIFY(!ControllerRegistry::instance().find<DestinationPageController>());
    }
};

SCANVO_TEST_MAIN(TestServicesPage)
#include "tst_services_page.moc"
