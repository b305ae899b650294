#include "ui/root/app_main.h"

#include "core/context/app_context.h"
#include "platform/diagnostics.h"
#include "platform/platform_services.h"
#include "ui/notifications/notification_controller.h"
#include "ui/root/desktop_share_sheet.h"
#include "ui/root/main_menu_pages.h"
#include "ui/root/my_app.h"
#include "ui/root/setup_window.h"
#include "ui/splash/splash_screen_page.h"
#include "ui/toolkit/controller_registry.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/notices.h"
#include "ui/toolkit/theme.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QVBoxLayout>

namespace scanvo {

void installQtTranslations(QCoreApplication& app, const QLocale& locale) {
    // Qt's own dialogs (the file dialog where the desktop offers none of its own) speak the
    // program's language: Qt's translations where Qt keeps them, or beside the program.
    const QStringList folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
    for (const QString& folder : folders) {
        auto* translator = new QTranslator(&app);
        if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            app.installTranslator(translator);
            return;
        }
        delete translator;
    }
    writeDiagnostic(QStringLiteral("Qt's translations for %1 were not found; its dialogs speak English")
                        .arg(locale.name()));
}

void appMain(AppContext& context, QWidget* window, ScreenFactory firstScreen) {
    // The toolkit's binding to the platform: the application object exists before anything
    // is drawn.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || !window) {
        qCritical("appMain needs a QApplication and the main window");
        return;
    }
    // No push-messaging client and no orientation lock on the desktop.

    // Controllers that live for the whole run are registered here, before the first screen
    // is built, so that no route owns them.
    ControllerRegistry::instance().putPermanent(
        std::make_unique<NotificationController>(context.notificationDatabase()));
    // The splash screen hands over to the main menu.
    registerMainMenuAsMainPage(context);

    Fonts::registerApplicationFonts();
    Theme::apply(*app, MyApp::theme());
    QLocale::setDefault(MyApp::appLocale());
    app->setLayoutDirection(MyApp::layoutDirectionFor(MyApp::appLocale()));
    installQtTranslations(*app, MyApp::appLocale());

    // The root is built and laid out before the window is shown, so that its first paint is
    // the first screen.
    auto* layout = window->layout();
    if (!layout) {
        layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    if (!firstScreen)
        firstScreen = [&context] { return new SplashScreenPage(context); };
    auto* root = new MyApp(firstScreen, window);
    layout->addWidget(root);
    Notices::instance().setHost(root);
    context.platform().setShareSheet(
        std::make_shared<DesktopShareSheet>(context.platform(), root->navigator()));

    setupWindow(context.platform(), window);
}

} // namespace scanvo
