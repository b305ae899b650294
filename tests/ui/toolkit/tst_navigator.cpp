#include "ui/toolkit/app_dialog.h"
#include "ui/toolkit/bottom_sheet.h"
#include "ui/toolkit/confirmation_dialog.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/route_aware.h"
#include "ui/toolkit/route_observer.h"

#include "support/test_main.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <new>

using namespace scanvo;
using namespace Qt::StringLiterals;

namespace {

// What a subscribed screen was told, in order.
class Spy : public RouteAware {
public:
    void didPush() override { told << u"push"_s; }
    void didPopNext() override { told << u"uncovered"_s; }
    void didPushNext() override {
        told << u"covered"_s;
        if (whenCovered)
            whenCovered();
    }
    void didPop() override { told << u"popped"_s; }
    QStringList told;
    std::function<void()> whenCovered;
};

QWidget* named(const QString& name) {
    auto* w = new QWidget;
    w->setObjectName(name);
    return w;
}

QWidget* fixedContent(QSize size) {
    auto* w = new QLabel(u"محتوا"_s);
    w->setFixedSize(size);
    return w;
}

} // namespace

class TestNavigator : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    Navigator* m_nav = nullptr;

    void clickAt(QWidget* target, QPoint where) { QTest::mouseClick(target, Qt::LeftButton, {}, where); }

private slots:
    void init() {
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 600);
        auto* layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_nav = new Navigator;
        layout->addWidget(m_nav);
        m_nav->push(named(u"home"_s));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    void pushedScreenReturnsItsResultLater() {
        QVariant got;
        int calls = 0;
        QPointer<QWidget> page = m_nav->push(named(u"crop"_s), this, [&](const QVariant& r) {
            got = r;
            ++calls;
        });
        QCOMPARE(m_nav->top(), page.data());
        QVERIFY(page->isVisible());
        QVERIFY(!m_nav->routeAt(0)->isVisible()); // covered by a page: not drawn

        QVERIFY(m_nav->pop(QVariantMap{{u"rotation"_s, u"left"_s}}));
        QCOMPARE(calls, 0); // never inside pop()
        QCOMPARE(m_nav->depth(), 1);
        QVERIFY(m_nav->routeAt(0)->isVisible());
        QTRY_COMPARE(calls, 1);
        QCOMPARE(got.toMap().value(u"rotation"_s).toString(), u"left"_s);
        QTRY_VERIFY(page.isNull());
    }

    void resultIsDroppedWhenItsContextHasGone() {
        auto context = std::make_unique<QObject>();
        bool called = false;
        m_nav->push(named(u"page"_s), context.get(), [&](const QVariant&) { called = true; });
        m_nav->pop(true);
        context.reset();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!called);
    }

    void replaceGivesTheOldRouteItsResultAndKeepsDepth() {
        QVariant sheetResult = u"unset"_s;
        bool sheetDone = false;
        m_nav->showBottomSheet(fixedContent({200, 100}), {false}, this, [&](const QVariant& r) {
            sheetResult = r;
            sheetDone = true;
        });
        QCOMPARE(m_nav->depth(), 2);
        QWidget* result = m_nav->replace(named(u"result"_s));
        QCOMPARE(m_nav->depth(), 2);
        QCOMPARE(m_nav->top(), result);
        QCOMPARE(m_nav->kindOf(result), RouteKind::Page);
        QTRY_VERIFY(sheetDone);
        QVERIFY(!sheetResult.isValid());
        // Going back from the replacing screen shows what was under the sheet.
        QVERIFY(m_nav->pop());
        QCOMPARE(m_nav->top()->objectName(), u"home"_s);
    }

    void aRouteIsOnTheStackOnce() {
        QWidget* page = m_nav->push(named(u"page"_s));
        QCOMPARE(m_nav->push(page), page);
        QCOMPARE(m_nav->showDialog(page), page);
        QCOMPARE(m_nav->replace(page), page);
        QCOMPARE(m_nav->depth(), 2);
        QVERIFY(page->isVisible());
    }

    void theFirstRouteNeverLeaves() {
        QVERIFY(!m_nav->pop());
        QVERIFY(!m_nav->back());
        QCOMPARE(m_nav->depth(), 1);
    }

    void backAction_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("escape") << u"escape"_s;
        QTest::newRow("alt+left") << u"alt+left"_s;
        QTest::newRow("mouse back button") << u"mouse"_s;
    }
    void backAction() {
        QFETCH(QString, how);
        QWidget* page = m_nav->push(new QPushButton(u"دکمه"_s));
        page->setFocus();
        if (how == u"escape"_s)
            QTest::keyClick(page, Qt::Key_Escape);
        else if (how == u"alt+left"_s)
            QTest::keyClick(page, Qt::Key_Left, Qt::AltModifier);
        else
            QTest::mouseClick(page, Qt::BackButton);
        QCOMPARE(m_nav->depth(), 1);
    }

    void aScreenCanRefuseTheBackActionAndIsTold() {
        QWidget* splash = m_nav->push(named(u"splash"_s));
        int told = 0;
        Navigator::interceptBack(splash, [&] { ++told; });
        QTest::keyClick(splash, Qt::Key_Escape);
        QVERIFY(!m_nav->back());
        QCOMPARE(told, 2);
        QCOMPARE(m_nav->top(), splash);
        // A programmatic pop is not a back action.
        QVERIFY(m_nav->pop());
    }

    void dismissibleDialog_data() {
        QTest::addColumn<bool>("dismissible");
        QTest::newRow("dismissible") << true;
        QTest::newRow("refuses dismissal") << false;
    }
    void dismissibleDialog() {
        QFETCH(bool, dismissible);
        QVariant got = u"unset"_s;
        bool done = false;
        QWidget* content = fixedContent({200, 120});
        m_nav->showDialog(content, {dismissible}, this, [&](const QVariant& r) {
            got = r;
            done = true;
        });
        QCOMPARE(m_nav->kindOf(content), RouteKind::Dialog);
        // Drawn centred over a scrim that covers the page, which stays visible under it.
        QWidget* body = content->parentWidget();
        QCOMPARE(body->mapTo(m_nav, QPoint(0, 0)), QPoint((400 - 200) / 2, (600 - 120) / 2));
        QVERIFY(m_nav->routeAt(0)->isVisible());

        // A tap on the content itself never closes it.
        clickAt(content, QPoint(10, 10));
        QCOMPARE(m_nav->depth(), 2);

        QWidget* scrim = body->parentWidget();
        clickAt(scrim, QPoint(5, 5));
        QTest::keyClick(content, Qt::Key_Escape);
        if (dismissible) {
            QCOMPARE(m_nav->depth(), 1);
            QTRY_VERIFY(done);
            QVERIFY(!got.isValid());
        } else {
            QCOMPARE(m_nav->depth(), 2);
            QVERIFY(!m_nav->back());
            QCOMPARE(m_nav->top(), content);
        }
    }

    void scrimKeepsTapsFromThePageUnderIt() {
        auto* button = new QPushButton(u"زیر"_s);
        int clicks = 0;
        connect(button, &QPushButton::clicked, this, [&] { ++clicks; });
        m_nav->push(button);
        m_nav->showDialog(fixedContent({100, 50}), {false});
        // A real click at the button's place, found by the window as a user's would be.
        const QPoint where = button->mapTo(m_window.get(), button->rect().center());
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, where);
        QCOMPARE(clicks, 0);
        QCOMPARE(m_nav->depth(), 3);
    }

    void keyboardFocusStaysInTheTopRoute() {
        auto* page = new QWidget;
        auto* field = new QLineEdit(page);
        new QVBoxLayout(page);
        page->layout()->addWidget(field);
        m_nav->push(page);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());

        auto* dialog = new AppDialog;
        dialog->setTitle(u"عنوان"_s);
        AppButton* ok = dialog->addButton(u"بله"_s, AppButton::Variant::Text, AppButton::Tone::Primary, true);
        m_nav->showDialog(dialog);
        QTRY_COMPARE(QApplication::focusWidget(), ok);
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget(), ok);
        }
        QTest::keyClicks(QApplication::focusWidget(), u"abc"_s);
        QVERIFY(field->text().isEmpty());
        // Back on the page, the field can have the focus again.
        m_nav->pop();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
    }

    void sheetSitsAtTheBottomWithTheHeightItNeeds() {
        auto* sheet = new BottomSheet;
        auto* label = new QLabel(u"برگه پایین"_s);
        label->setFixedHeight(100);
        sheet->addWidget(label);
        m_nav->showBottomSheet(sheet);
        QWidget* body = sheet->parentWidget();
        const QRect placed(body->mapTo(m_nav, QPoint(0, 0)), body->size());
        QCOMPARE(placed.bottom(), m_nav->height() - 1);
        QCOMPARE(placed.width(), m_nav->width());
        QVERIFY(placed.height() >= 100);
        QVERIFY(placed.height() < 300);

        // It follows its content when that grows.
        label->setFixedHeight(200);
        QTRY_VERIFY(body->height() >= 200);
        QCOMPARE(body->mapTo(m_nav, QPoint(0, body->height() - 1)).y(), m_nav->height() - 1);
    }

    void overlaysKeepTheirContentsLargestSize() {
        m_window->resize(1000, 700);
        auto* sheet = new BottomSheet; // at most 640 wide
        m_nav->showBottomSheet(sheet);
        QTRY_COMPARE(m_nav->width(), 1000);
        QCOMPARE(sheet->parentWidget()->width(), 640);
        QCOMPARE(sheet->parentWidget()->mapTo(m_nav, QPoint(0, 0)).x(), (1000 - 640) / 2);

        auto* message = new AppDialog;
        message->setPreferredWidth(900);
        message->setMaximumSize(350, 200);
        message->setText(QString(u"متن بلند "_s).repeated(200)); // taller than 200 at 350 wide
        m_nav->showDialog(message);
        QCOMPARE(message->parentWidget()->size(), QSize(350, 200));
    }

    void aScreenDeletedElsewhereLeavesTheStack() {
        bool done = false;
        QWidget* sheet = m_nav->showBottomSheet(fixedContent({100, 50}), {false}, this,
                                                [&](const QVariant& r) { done = !r.isValid(); });
        QWidget* page = m_nav->push(named(u"page"_s));
        delete sheet;
        QCOMPARE(m_nav->depth(), 2);
        QCOMPARE(m_nav->top(), page);
        QTRY_VERIFY(done);
        delete page;
        QCOMPARE(m_nav->depth(), 1);
        QVERIFY(m_nav->routeAt(0)->isVisible());
    }

    void closeRemovesARouteFromUnderTheTop() {
        QWidget* waiting = fixedContent({100, 50});
        m_nav->showDialog(waiting, {false});
        QWidget* sheet = m_nav->showBottomSheet(fixedContent({100, 50}));
        QVERIFY(m_nav->close(waiting));
        QCOMPARE(m_nav->depth(), 2);
        QCOMPARE(m_nav->top(), sheet);
        QVERIFY(!m_nav->close(m_nav->routeAt(0))); // the first route stays
        QVERIFY(!m_nav->close(new QWidget(m_window.get())));
    }

    void routeObserverTellsCoveredAndUncovered() {
        RouteObserver observer;
        m_nav->addObserver(&observer);
        QWidget* home = m_nav->top();
        Spy spy;
        observer.subscribe(&spy, home);
        QCOMPARE(spy.told, QStringList{u"push"_s});

        m_nav->push(named(u"next"_s));
        m_nav->pop();
        m_nav->showDialog(fixedContent({50, 50}));
        m_nav->pop();
        QCOMPARE(spy.told,
                 (QStringList{u"push"_s, u"covered"_s, u"uncovered"_s, u"covered"_s, u"uncovered"_s}));

        QWidget* page = m_nav->push(named(u"page"_s));
        Spy pageSpy;
        observer.subscribe(&pageSpy, page);
        m_nav->pop();
        QCOMPARE(pageSpy.told, (QStringList{u"push"_s, u"popped"_s}));
        m_nav->removeObserver(&observer);
    }

    void aDestroyedSubscriberIsNeverTold() {
        RouteObserver observer;
        m_nav->addObserver(&observer);
        // The spy lives in storage the test keeps, so that its address stays a valid one to ask
        // about once it is destroyed.
        alignas(Spy) unsigned char storage[sizeof(Spy)];
        Spy* spy = new (storage) Spy;
        observer.subscribe(spy, m_nav->top());
        spy->~Spy();
        QVERIFY(!observer.isSubscribed(spy));
        m_nav->push(named(u"next"_s)); // would touch the deleted spy if it were still there
        m_nav->pop();
        m_nav->removeObserver(&observer);
    }

    // A screen told that its route is covered may end another screen subscribed for the same
    // route: that one is not told any more.
    void aSubscriberEndedWhileOthersAreToldIsNotTold() {
        RouteObserver observer;
        m_nav->addObserver(&observer);
        Spy first;
        auto second = std::make_unique<Spy>();
        observer.subscribe(&first, m_nav->top());
        observer.subscribe(second.get(), m_nav->top());
        first.whenCovered = [&second] { second.reset(); };
        m_nav->push(named(u"next"_s)); // would touch the deleted spy if it were still told
        QVERIFY(!second);
        QCOMPARE(first.told, (QStringList{u"push"_s, u"covered"_s}));
        m_nav->pop();
        m_nav->removeObserver(&observer);
    }

    void navigatorIsFoundFromAnyWidget() {
        auto* page = new QWidget;
        auto* deep = new QLabel(u"عمیق"_s, new QWidget(page));
        m_nav->push(page);
        QCOMPARE(Navigator::of(deep), m_nav);
        QCOMPARE(Navigator::of(m_window.get()), m_nav);
        QWidget stray;
        QCOMPARE(Navigator::of(&stray), nullptr);
        QCOMPARE(m_nav->routeOf(deep), page);
    }

    void dialogButtonsCloseWithTheirResult() {
        auto* dialog = new AppDialog;
        dialog->setTitle(u"خروج از برنامه"_s);
        dialog->setText(u"آیا می\u200cخواهید از برنامه خارج شوید؟"_s);
        dialog->addButton(u"خیر"_s, AppButton::Variant::Text, AppButton::Tone::Primary, false);
        AppButton* yes =
            dialog->addButton(u"بله"_s, AppButton::Variant::Text, AppButton::Tone::Primary, true);
        QVariant got;
        m_nav->showDialog(dialog, {}, this, [&](const QVariant& r) { got = r; });
        QTest::mouseClick(yes, Qt::LeftButton);
        QCOMPARE(m_nav->depth(), 1);
        QTRY_COMPARE(got, QVariant(true));
    }

    void confirmation_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("cancel") << u"cancelButton"_s << false;
        QTest::newRow("confirm") << u"confirmButton"_s << true;
        QTest::newRow("tap outside") << u"scrim"_s << false;
    }
    void confirmation() {
        QFETCH(QString, answer);
        QFETCH(bool, confirmed);
        std::optional<bool> got;
        AppDialog* dialog = ConfirmationDialog::ask(m_nav->top(), u"حذف رکورد"_s, u"آیا مطمئن هستید؟"_s,
                                                    u"حذف"_s, this, [&](bool c) { got = c; });
        QVERIFY(dialog);
        auto* cancel = dialog->findChild<AppButton*>(u"cancelButton"_s);
        auto* confirm = dialog->findChild<AppButton*>(u"confirmButton"_s);
        QCOMPARE(cancel->text(), u"لغو"_s);
        QCOMPARE(confirm->text(), u"حذف"_s);
        QCOMPARE(confirm->property("tone").toString(), u"danger"_s);
        if (answer == u"scrim"_s)
            clickAt(dialog->parentWidget()->parentWidget(), QPoint(2, 2));
        else
            QTest::mouseClick(dialog->findChild<AppButton*>(answer), Qt::LeftButton);
        QCOMPARE(m_nav->depth(), 1);
        QTRY_VERIFY(got.has_value());
        QCOMPARE(*got, confirmed);
    }

    void confirmationNeedsANavigator() {
        QWidget stray;
        QCOMPARE(ConfirmationDialog::ask(&stray, u"t"_s, u"x"_s, u"حذف"_s, this, {}), nullptr);
    }
};

SCANVO_TEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
