// Keyboard use of the buttons the screens are made of (the toolkit's and the result screen's): Enter, Return
// and Space press the focused button, and a focus reached by the keyboard is drawn while a click's focus is
// not.

#include "support/test_main.h"
#include "ui/result/action_button.h"
#include "ui/toolkit/app_button.h"

#include <QImage>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using scanvo::ActionButton;
using scanvo::AppButton;

namespace {
enum class Kind { App, Action };
QAbstractButton* makeButton(Kind kind, const QString& label) {
    if (kind == Kind::Action)
        return new ActionButton(label, u"content_copy"_s);
    return new AppButton(label, AppButton::Variant::Text);
}
} // namespace

class TestKeyboardUse : public QObject {
    Q_OBJECT

private slots:
    void keysPressTheFocusedButton_data();
    void keysPressTheFocusedButton();
    void onlyAKeyboardFocusIsDrawn();
};

void TestKeyboardUse::keysPressTheFocusedButton_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("presses");
    for (const auto& [kind, name] :
         {std::pair{Kind::App, "app button"}, std::pair{Kind::Action, "action button"}}) {
        QTest::addRow("%s: Return", name) << int(kind) << int(Qt::Key_Return) << true;
        QTest::addRow("%s: Enter (keypad)", name) << int(kind) << int(Qt::Key_Enter) << true;
        QTest::addRow("%s: Space", name) << int(kind) << int(Qt::Key_Space) << true;
        QTest::addRow("%s: a letter", name) << int(kind) << int(Qt::Key_A) << false;
    }
}

void TestKeyboardUse::keysPressTheFocusedButton() {
    QFETCH(int, kind);
    QFETCH(int, key);
    QFETCH(bool, presses);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QAbstractButton* first = makeButton(Kind(kind), u"خیر"_s);
    QAbstractButton* second = makeButton(Kind(kind), u"بله"_s);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy firstClicks(first, &QAbstractButton::clicked);
    QSignalSpy secondClicks(second, &QAbstractButton::clicked);

    second->setFocus(Qt::TabFocusReason);
    QTest::keyClick(second, Qt::Key(key));
    if (key == Qt::Key_Space)
        QTest::keyRelease(second, Qt::Key_Space);
    QTRY_COMPARE(secondClicks.size(), presses ? 1 : 0);
    QCOMPARE(firstClicks.size(), 0); // only the focused one
}

void TestKeyboardUse::onlyAKeyboardFocusIsDrawn() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new AppButton(u"خیر"_s, AppButton::Variant::Text);
    auto* button = new AppButton(u"تلاش مجدد"_s, AppButton::Variant::Text);
    layout->addWidget(other);
    layout->addWidget(button);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    other->setFocus(Qt::OtherFocusReason);
    const QImage unfocused = button->grab().toImage();
    button->setFocus(Qt::MouseFocusReason);
    QCOMPARE(button->grab().toImage(), unfocused);
    other->setFocus(Qt::OtherFocusReason);
    button->setFocus(Qt::TabFocusReason);
    QVERIFY(button->grab().toImage() != unfocused);
}

SCANVO_TEST_MAIN(TestKeyboardUse)
#include "tst_keyboard_use.moc"
