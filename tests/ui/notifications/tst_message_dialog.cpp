#include "core/records/notification_database.h"
#include "ui/notifications/beautiful_message_dialog.h"
#include "ui/notifications/notification_controller.h"
#include "ui/toolkit/controller_registry.h"
#include "ui/toolkit/navigator.h"

#include "core/records/record_test_support.h"
#include "support/app_window.h"
#include "support/recording_url_launcher.h"
#include "support/scriptable_server.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

class TestMessageDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordEnvironment> m_env;
    std::shared_ptr<RecordingUrlLauncher> m_launcher;
    std::unique_ptr<AppWindow> m_app;
    QWidget* m_screen = nullptr;

    Navigator* navigator() const { return m_app->navigator(); }
    BeautifulMessageDialog* dialog() const { return m_app->window()->findChild<BeautifulMessageDialog*>(); }

private slots:
    void initTestCase() { AppWindow::prepareApplication(); }
    void init() {
        m_env = std::make_unique<RecordEnvironment>();
        m_launcher = std::make_shared<RecordingUrlLauncher>();
        m_env->platform().setUrlLauncher(m_launcher);
        m_app = std::make_unique<AppWindow>(m_env->app());
        m_app->open([this] { return m_screen = new QWidget; });
    }
    void cleanup() { m_app.reset(); }

    void markupIsShownAsText() {
        const QString body = u"<b>پررنگ</b> <img src=\"file:///etc/hosts\"> &amp; متن"_s;
        BeautifulMessageDialog::show(m_env->platform(), m_screen, u"<i>عنوان</i>"_s, body, std::nullopt,
                                     std::nullopt);
        QTRY_VERIFY(dialog());
        QCOMPARE(dialog()->findChild<QTextEdit*>(u"messageBody"_s)->toPlainText(), body);
        auto* title = dialog()->findChild<QLabel*>(u"messageTitle"_s);
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(title->text(), u"<i>عنوان</i>"_s);
        QVERIFY(!dialog()->findChild<QPushButton*>(u"messageDetails"_s));
        QVERIFY(dialog()->sizeHint().width() <= 350);
    }

    void openingANotificationMarksItReadFirst() {
        auto& db = m_env->app().notificationDatabase();
        QVERIFY(awaitStatus([&](QObject* c, StatusCompletion d) { db.init(c, d); }).ok());
        QVERIFY(await<qint64>([&](QObject* c, Completion<qint64> d) {
                    db.insertNotification(u"n1"_s, QString(),
                                          u"متن خبر که باید با چینش دوطرفه نمایش داده شود."_s, QString(),
                                          u"https://example.org/news/1"_s, u"2099-01-01 00:00:00"_s, c, d);
                }).ok());
        auto* controller = ControllerRegistry::instance().find<NotificationController>();
        QVERIFY(awaitStatus([&](QObject*, StatusCompletion d) { controller->refresh(d); }).ok());
        QVERIFY(controller->hasUnread());

        AppNotification n = AppNotification::fromRecord(controller->notificationList().first());
        n.title.reset(); // a message without a title
        showNotificationDialog(m_env->platform(), m_screen, n);
        QTRY_VERIFY(dialog());
        QVERIFY(!controller->hasUnread()); // already refreshed when the dialog opens
        QCOMPARE(dialog()->findChild<QLabel*>(u"messageTitle"_s)->text(), u"پیام جدید"_s);
        QVERIFY(dialog()->findChild<QWidget*>(u"messagePicture"_s)); // an empty address still has its area
        QDir().mkpath(screenshotDir());
        m_app->window()->grab().save(screenshotDir() + u"/message-dialog.png"_s);

        auto* details = dialog()->findChild<QPushButton*>(u"messageDetails"_s);
        QVERIFY(details);
        details->click();
        QCOMPARE(m_launcher->launches.size(), 1);
        QCOMPARE(m_launcher->launches.at(0).url, QUrl(u"https://example.org/news/1"_s));
        QVERIFY(dialog()); // it stays open
        dialog()->findChild<QPushButton*>(u"messageDismiss"_s)->click();
        QTRY_VERIFY(!dialog());
    }

    // The picture's address fails only once the dialog is open: its 200-high box gives way to
    // the small gap of a missing picture, and the message moves up into its place.
    void aPictureThatFailsLaterLeavesOnlyASmallGap() {
        ScriptableServer server;
        QVERIFY(server.listen());
        ScriptedAnswer missing = ScriptedAnswer::text(404, "gone", "text/plain");
        missing.delayMs = 400;
        server.setDefaultAnswer(missing);
        const QString address = server.origin().toString() + u"/late-failure.png"_s;
        BeautifulMessageDialog::show(m_env->platform(), m_screen, u"عنوان"_s, u"متن پیام"_s, address,
                                     std::nullopt);
        QTRY_VERIFY(dialog());
        auto* picture = dialog()->findChild<QWidget*>(u"messagePicture"_s);
        auto* body = dialog()->findChild<QTextEdit*>(u"messageBody"_s);
        QTRY_COMPARE(picture->height(), 200);
        const auto bodyTop = [&] { return body->mapTo(dialog(), QPoint(0, 0)).y(); };
        const int openTop = bodyTop();
        QTRY_VERIFY_WITH_TIMEOUT(picture->height() == 8, 10000);
        // The message moves up into the picture's place: no 200-high blank above it.
        QTRY_VERIFY(bodyTop() <= openTop - 180);
    }

    void aLinkThatIsNoWebAddressOpensNothing() {
        BeautifulMessageDialog::show(m_env->platform(), m_screen, u"t"_s, u"b"_s, std::nullopt,
                                     u"javascript:alert(1)"_s);
        QTRY_VERIFY(dialog());
        dialog()->findChild<QPushButton*>(u"messageDetails"_s)->click();
        QVERIFY(m_launcher->launches.isEmpty());
    }

    void withoutAnIdNothingOpens() {
        AppNotification n;
        n.title = u"t"_s;
        showNotificationDialog(m_env->platform(), m_screen, n);
        QTest::qWait(50);
        QVERIFY(!dialog());
    }
};

SCANVO_TEST_MAIN(TestMessageDialog)
#include "tst_message_dialog.moc"
