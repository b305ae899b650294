#include "desktop/platform_registration.h"

#include "desktop/dialog_file_picker.h"
#include "desktop/widget_window_manager.h"
#include "platform/app_folders.h"
#include "platform/desktop_url_launcher.h"
#include "platform/diagnostics.h"
#include "platform/haptics.h"
#include "platform/ini_preferences.h"
#include "platform/keychain_key_backend.h"
#include "platform/network_connectivity.h"
#include "platform/platform_services.h"
#include "platform/preset_file_picker.h"
#include "platform/primary_screen_query.h"
#include "platform/screen_grabbers.h"
#include "platform/sealed_store.h"
#include "platform/standard_documents_folder.h"
#include "platform/system_clipboard.h"

#include <QDir>

#include <exception>
#include <functional>

namespace scanvo {

namespace {

// One registration; a failure is written down and the next one is tried all the same.
void attempt(const char* service, const std::function<void()>& registration) {
    QString error;
    try {
        registration();
        return;
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    writeDiagnostic(QStringLiteral("platform services: %1 could not be registered (%2); the application may "
                                   "not work as expected")
                        .arg(QString::fromLatin1(service), error));
}

// SCANVO_KEY_STORE=file keeps the encrypted store's key in its key file outright (tests,
// headless machines); anything else tries the system's credential store first.
SealedStore::KeyPlace keyPlace() {
    return qEnvironmentVariable("SCANVO_KEY_STORE") == u"file" ? SealedStore::KeyPlace::KeyFileOnly
                                                               : SealedStore::KeyPlace::CredentialStoreFirst;
}

} // namespace

void registerPlatformServices(PlatformServices& services) {
    attempt("file picker", [&] {
#ifdef SCANVO_TEST_SEAMS
        // The whole-program tests hand a picture over instead of the dialog.
        if (std::shared_ptr<FilePicker> preset =
                PresetFilePicker::fromEnvironment(std::make_shared<DialogFilePicker>())) {
            services.setFilePicker(preset);
            return;
        }
#endif
        services.setFilePicker(std::make_shared<DialogFilePicker>());
    });
    attempt("encrypted key/value store", [&] {
        services.setSecureStorage(std::make_shared<SealedStore>(appDataFolder(), keyPlace(),
                                                                std::make_unique<KeychainKeyBackend>()));
    });
    attempt("documents folder",
            [&] { services.setDocumentsFolder(std::make_shared<StandardDocumentsFolder>()); });
    attempt("preferences store", [&] {
        services.setPreferences(std::make_shared<IniPreferences>(
            QDir(appConfigFolder()).filePath(QStringLiteral("preferences.ini"))));
    });
    attempt("URL launcher", [&] { services.setUrlLauncher(std::make_shared<DesktopUrlLauncher>()); });
    attempt("clipboard", [&] { services.setClipboard(std::make_shared<SystemClipboard>()); });
    attempt("connectivity monitor",
            [&] { services.setConnectivity(std::make_shared<NetworkConnectivity>()); });
    attempt("screen query", [&] { services.setScreenQuery(std::make_shared<PrimaryScreenQuery>()); });
    attempt("screen grabber", [&] { services.setScreenGrabber(makeScreenGrabber()); });
    attempt("window manager", [&] { services.setWindowManager(std::make_shared<WidgetWindowManager>()); });
    attempt("haptics", [&] { services.setHaptics(std::make_shared<Haptics>()); });
}

} // namespace scanvo
