#include "platform/platform_services.h"

#include "platform/clipboard_service.h"
#include "platform/connectivity_monitor.h"
#include "platform/documents_folder.h"
#include "platform/file_picker.h"
#include "platform/haptics.h"
#include "platform/preferences.h"
#include "platform/screen_grabber.h"
#include "platform/screen_query.h"
#include "platform/secure_storage.h"
#include "platform/share_sheet.h"
#include "platform/url_launcher.h"
#include "platform/window_manager.h"

#include <QtGlobal>

namespace scanvo {

namespace {
// A service asked for before it was registered is a programming error, never a user's.
template <typename T>
T& required(const std::shared_ptr<T>& service, const char* name) {
    if (!service)
        qFatal("platform service used before it was registered: %s", name);
    return *service;
}
} // namespace

SecureStorage& PlatformServices::secureStorage() const {
    return required(m_secureStorage, "secure storage");
}
Preferences& PlatformServices::preferences() const {
    return required(m_preferences, "preferences");
}
UrlLauncher& PlatformServices::urlLauncher() const {
    return required(m_urlLauncher, "URL launcher");
}
ClipboardService& PlatformServices::clipboard() const {
    return required(m_clipboard, "clipboard");
}
ShareSheet& PlatformServices::shareSheet() const {
    return required(m_shareSheet, "share sheet");
}
ConnectivityMonitor& PlatformServices::connectivity() const {
    return required(m_connectivity, "connectivity");
}
FilePicker& PlatformServices::filePicker() const {
    return required(m_filePicker, "file picker");
}
DocumentsFolder& PlatformServices::documentsFolder() const {
    return required(m_documentsFolder, "documents folder");
}
ScreenQuery& PlatformServices::screenQuery() const {
    return required(m_screenQuery, "screen query");
}

ScreenGrabber& PlatformServices::screenGrabber() const {
    return required(m_screenGrabber, "screen grabber");
}
WindowManager& PlatformServices::windowManager() const {
    return required(m_windowManager, "window manager");
}
Haptics& PlatformServices::haptics() const {
    return required(m_haptics, "haptics");
}

void PlatformServices::setSecureStorage(std::shared_ptr<SecureStorage> s) {
    m_secureStorage = std::move(s);
}
void PlatformServices::setPreferences(std::shared_ptr<Preferences> s) {
    m_preferences = std::move(s);
}
void PlatformServices::setUrlLauncher(std::shared_ptr<UrlLauncher> s) {
    m_urlLauncher = std::move(s);
}
void PlatformServices::setClipboard(std::shared_ptr<ClipboardService> s) {
    m_clipboard = std::move(s);
}
void PlatformServices::setShareSheet(std::shared_ptr<ShareSheet> s) {
    m_shareSheet = std::move(s);
}
void PlatformServices::setConnectivity(std::shared_ptr<ConnectivityMonitor> s) {
    m_connectivity = std::move(s);
}
void PlatformServices::setFilePicker(std::shared_ptr<FilePicker> s) {
    m_filePicker = std::move(s);
}
void PlatformServices::setDocumentsFolder(std::shared_ptr<DocumentsFolder> s) {
    m_documentsFolder = std::move(s);
}
void PlatformServices::setScreenQuery(std::shared_ptr<ScreenQuery> s) {
    m_screenQuery = std::move(s);
}

void PlatformServices::setScreenGrabber(std::shared_ptr<ScreenGrabber> s) {
    m_screenGrabber = std::move(s);
}
void PlatformServices::setWindowManager(std::shared_ptr<WindowManager> s) {
    m_windowManager = std::move(s);
}
void PlatformServices::setHaptics(std::shared_ptr<Haptics> s) {
    m_haptics = std::move(s);
}

} // namespace scanvo
