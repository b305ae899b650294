// Keyboard use of the toolkit's buttons: Enter, Return and Space press the focused button,
// and a focus reached by the keyboard is drawn while a click's focus is not.

#include "support/test_main.h"
#include "ui/toolkit/app_button.h"

#include <QImage>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using scanvo::AppButton;

class TestKeyboardUse : public QObject {
    Q_OBJECT

private slots:
    void keysPressTheFocusedButton_data();
    void keysPressTheFocusedButton();
    void onlyAKeyboardFocusIsDrawn();
};

void TestKeyboardUse::keysPressTheFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("presses");
    QTest::newRow("Return") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter (keypad)") << int(Qt::Key_Enter) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << true;
    QTest::newRow("a letter") << int(Qt::Key_A) << false;
}

void TestKeyboardUse::keysPressTheFocusedButton() {
    QFETCH(int, key);
    QFETCH(bool, presses);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new AppButton(u"خیر"_s, AppButton::Variant::Text);
    auto* second = new AppButton(u"بله"_s, AppButton::Variant::Filled);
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
