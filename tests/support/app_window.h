#pragma once

#include "core/context/app_context.h"
#include "ui/notifications/notification_controller.h"
#include "ui/root/my_app.h"
#include "ui/toolkit/controller_registry.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/notices.h"
#include "ui/toolkit/theme.h"

#include <QVBoxLayout>
#include <QtTest/QtTest>

#include <functional>
#include <memory>

namespace scanvo::test {

// The program's window as a test of whole screens opens it: MyApp in a phone-sized window that
// also hosts the notices, with the notification controller on the test's context registered as
// the program does. Destroyed, it closes the window and clears what the run left in the
// application-wide registries, so that the next test starts clean.
class AppWindow {
public:
    // What appMain sets up once for the whole run: the font, the light theme, right to left.
    static void prepareApplication() {
        Fonts::registerApplicationFonts();
        Theme::apply(*qApp, MyApp::theme());
        qApp->setLayoutDirection(MyApp::layoutDirectionFor(MyApp::appLocale()));
    }

    explicit AppWindow(AppContext& context) {
        ControllerRegistry::instance().putPermanent(
            std::make_unique<NotificationController>(context.notificationDatabase()));
    }
    ~AppWindow() {
        m_window.reset();
        Notices::instance().clear();
        Notices::instance().setTimerSource(nullptr);
        ControllerRegistry::instance().clear();
    }
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    // Shows the window with `home` as the first screen. A failure to show fails the test.
    void open(const std::function<QWidget*()>& home) {
        m_window = std::make_unique<QWidget>();
        m_window->resize(500, 800);
        auto* layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new MyApp(home, m_window.get()));
        Notices::instance().setHost(m_window.get());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Closes the window, leaving the registries as they are.
    void close() { m_window.reset(); }

    QWidget* window() const { return m_window.get(); }
    Navigator* navigator() const { return m_window->findChild<MyApp*>()->navigator(); }

private:
    std::unique_ptr<QWidget> m_window;
};

} // namespace scanvo::test
