#pragma once

#include <memory>

namespace scanvo {

class SecureStorage;
class Preferences;
class UrlLauncher;
class ClipboardService;
class ShareSheet;
class ConnectivityMonitor;
class FilePicker;
class DocumentsFolder;
class ScreenQuery;
class ScreenGrabber;
class WindowManager;
class Haptics;

// The platform-side services of one run: the composition root registers the system's
// implementations at start and hands the table on in the application context. A test fills a
// table of its own (temporary folders, the key-file backend, recording seams).
class PlatformServices {
public:
    PlatformServices() = default;
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    SecureStorage& secureStorage() const;
    Preferences& preferences() const;
    // The preferences store, or null before one is registered (screens that only remember a
    // choice of the user's work without it).
    Preferences* findPreferences() const { return m_preferences.get(); }
    UrlLauncher& urlLauncher() const;
    ClipboardService& clipboard() const;
    ShareSheet& shareSheet() const;
    ConnectivityMonitor& connectivity() const;
    FilePicker& filePicker() const;
    DocumentsFolder& documentsFolder() const;
    ScreenQuery& screenQuery() const;
    ScreenGrabber& screenGrabber() const;
    WindowManager& windowManager() const;
    Haptics& haptics() const;

    void setSecureStorage(std::shared_ptr<SecureStorage> s);
    void setPreferences(std::shared_ptr<Preferences> s);
    void setUrlLauncher(std::shared_ptr<UrlLauncher> s);
    void setClipboard(std::shared_ptr<ClipboardService> s);
    void setShareSheet(std::shared_ptr<ShareSheet> s);
    void setConnectivity(std::shared_ptr<ConnectivityMonitor> s);
    void setFilePicker(std::shared_ptr<FilePicker> s);
    void setDocumentsFolder(std::shared_ptr<DocumentsFolder> s);
    void setScreenQuery(std::shared_ptr<ScreenQuery> s);
    void setScreenGrabber(std::shared_ptr<ScreenGrabber> s);
    void setWindowManager(std::shared_ptr<WindowManager> s);
    void setHaptics(std::shared_ptr<Haptics> s);

private:
    std::shared_ptr<SecureStorage> m_secureStorage;
    std::shared_ptr<Preferences> m_preferences;
    std::shared_ptr<UrlLauncher> m_urlLauncher;
    std::shared_ptr<ClipboardService> m_clipboard;
    std::shared_ptr<ShareSheet> m_shareSheet;
    std::shared_ptr<ConnectivityMonitor> m_connectivity;
    std::shared_ptr<FilePicker> m_filePicker;
    std::shared_ptr<DocumentsFolder> m_documentsFolder;
    std::shared_ptr<ScreenQuery> m_screenQuery;
    std::shared_ptr<ScreenGrabber> m_screenGrabber;
    std::shared_ptr<WindowManager> m_windowManager;
    std::shared_ptr<Haptics> m_haptics;
};

} // namespace scanvo
