#include "ui/toolkit/controller_registry.h"
#include "ui/toolkit/navigator.h"

#include "support/test_main.h"

#include <QStringList>
#include <QWidget>

using namespace scanvo;

namespace {

// What happened to controllers, in order.
QStringList journal;

class Counter : public Controller {
    Q_OBJECT
public:
    explicit Counter(QString name = QStringLiteral("counter"))
        : m_name(std::move(name)) {}
    ~Counter() override { journal << QStringLiteral("deleted ") + m_name; }
    void onInit() override { journal << QStringLiteral("init ") + m_name; }
    void onClose() override { journal << QStringLiteral("close ") + m_name; }
    QString m_name;
};

class Other : public Controller {
    Q_OBJECT
public:
    ~Other() override { journal << QStringLiteral("deleted other"); }
    void onClose() override {
        journal << QStringLiteral("close other");
        // A hook that reaches into the registry while it is closing something.
        ControllerRegistry::instance().remove<Counter>();
    }
};

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestControllerRegistry : public QObject {
    Q_OBJECT
private slots:
    void init() {
        ControllerRegistry::instance().clear();
        journal.clear();
    }

    void putReturnsTheRegisteredInstance() {
        auto& registry = ControllerRegistry::instance();
        QCOMPARE(registry.find<Counter>(), nullptr);
        auto* first = registry.put<Counter>();
        QVERIFY(first);
        QCOMPARE(registry.find<Counter>(), first);
        // A second put, even with an instance of its own, gets the registered one; the
        // offered instance is dropped and never initialised.
        auto* second = registry.put<Counter>(std::make_unique<Counter>(QStringLiteral("offered")));
        QCOMPARE(second, first);
        QCOMPARE(journal, (QStringList{QStringLiteral("init counter"), QStringLiteral("deleted offered")}));
        // A factory is not even called when one is registered.
        bool called = false;
        registry.put<Counter>([&] {
            called = true;
            return std::make_unique<Counter>();
        });
        QVERIFY(!called);
    }

    void ownedControllerGoesWithItsLastOwner() {
        auto& registry = ControllerRegistry::instance();
        auto splash = std::make_unique<QObject>();
        auto menu = std::make_unique<QObject>();
        auto* shared = registry.put<Counter>(splash.get());
        QCOMPARE(registry.put<Counter>(menu.get()), shared);

        splash.reset();
        QCOMPARE(registry.find<Counter>(), shared);
        QVERIFY(!journal.contains(QStringLiteral("close counter")));

        menu.reset();
        QCOMPARE(registry.find<Counter>(), nullptr);
        QCOMPARE(journal, (QStringList{QStringLiteral("init counter"), QStringLiteral("close counter"),
                                       QStringLiteral("deleted counter")}));
    }

    void withoutOwnerOrBuildItIsPermanent() {
        auto& registry = ControllerRegistry::instance();
        auto* c = registry.put<Counter>();
        {
            auto owner = std::make_unique<QObject>();
            QCOMPARE(registry.put<Counter>(owner.get()), c);
        }
        QCOMPARE(registry.find<Counter>(), c);
        registry.remove<Counter>();
        QCOMPARE(registry.find<Counter>(), nullptr);
        QVERIFY(journal.contains(QStringLiteral("close counter")));
    }

    void putPermanentOutlivesItsOwners() {
        auto& registry = ControllerRegistry::instance();
        auto owner = std::make_unique<QObject>();
        auto* c = registry.put<Counter>(owner.get());
        QCOMPARE(registry.putPermanent<Counter>(), c);
        owner.reset();
        QCOMPARE(registry.find<Counter>(), c);
    }

    void aRouteOwnsWhatItsBuildPuts() {
        auto& registry = ControllerRegistry::instance();
        Navigator navigator;
        navigator.push(new QWidget);
        Counter* built = nullptr;
        QWidget* page = navigator.push([&] {
            auto* w = new QWidget;
            built = registry.put<Counter>();
            return w;
        });
        QVERIFY(built);
        QCOMPARE(registry.find<Counter>(), built);
        // Still there while its route is.
        flushDeletes();
        QCOMPARE(registry.find<Counter>(), built);

        QVERIFY(navigator.pop());
        QVERIFY(!navigator.contains(page));
        flushDeletes();
        QCOMPARE(registry.find<Counter>(), nullptr);
        QVERIFY(journal.contains(QStringLiteral("close counter")));
    }

    void sharedBetweenReplacedAndReplacingRoute() {
        // The first screen puts a controller; the screen that replaces it puts the same type
        // while it is built and gets the same instance, which outlives the first screen.
        auto& registry = ControllerRegistry::instance();
        Navigator navigator;
        Counter* fromSplash = nullptr;
        navigator.push([&] {
            fromSplash = registry.put<Counter>();
            return new QWidget;
        });
        Counter* fromMenu = nullptr;
        navigator.replace([&] {
            fromMenu = registry.put<Counter>();
            return new QWidget;
        });
        QCOMPARE(fromMenu, fromSplash);
        flushDeletes();
        QCOMPARE(navigator.depth(), 1);
        QCOMPARE(registry.find<Counter>(), fromSplash);
        QCOMPARE(journal.count(QStringLiteral("init counter")), 1);
    }

    void aBuildThatGivesNoScreenLeavesNothing() {
        auto& registry = ControllerRegistry::instance();
        {
            ControllerRegistry::BuildScope scope;
            registry.put<Counter>();
        }
        QCOMPARE(registry.find<Counter>(), nullptr);
    }

    void hooksMayChangeTheRegistry() {
        auto& registry = ControllerRegistry::instance();
        registry.put<Counter>();
        registry.put<Other>();
        registry.remove<Other>();
        QCOMPARE(registry.find<Other>(), nullptr);
        QCOMPARE(registry.find<Counter>(), nullptr);
        registry.put<Other>();
        registry.put<Counter>();
        registry.clear();
        QCOMPARE(registry.find<Counter>(), nullptr);
        QCOMPARE(registry.find<Other>(), nullptr);
    }

    void aRegisteredAgainTypeIsNotClosedByItsOldOwner() {
        auto& registry = ControllerRegistry::instance();
        auto oldOwner = std::make_unique<QObject>();
        registry.put<Counter>(oldOwner.get());
        registry.remove<Counter>();
        auto newOwner = std::make_unique<QObject>();
        auto* fresh =
            registry.put<Counter>(std::make_unique<Counter>(QStringLiteral("fresh")), newOwner.get());
        oldOwner.reset();
        QCOMPARE(registry.find<Counter>(), fresh);
    }
};

SCANVO_TEST_MAIN(TestControllerRegistry)
#include "tst_controller_registry.moc"
