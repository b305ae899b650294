#pragma once

#include "entry/engine_api.h"

#include <QObject>
#include <QWindow>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct ScanvoRegistrar {
    std::string serviceName;
};

namespace scanvo {
class AppContext;
class PlatformServices;
} // namespace scanvo

namespace scanvo::entry {

class EngineView;
class FirstPaintProbe;
class HostWindowManager;
class QtEngine;

// Owns the engine and its view, and runs the application in the view: the platform
// services are registered, then the application's main builds its root inside the view.
class ViewController : public QObject {
    Q_OBJECT
public:
    ViewController(std::unique_ptr<QtEngine> engine, const ScanvoViewOptions& options);
    ~ViewController() override;

    // Builds the view and runs the application in it; false when the view cannot be made.
    bool start();

    void* nativeHandle() const;
    bool offerWindowMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam,
                            std::intptr_t* result);
    void setNextFrameCallback(ScanvoFrameCallback callback, void* userData);
    void forceRedraw();
    void reloadSystemFonts();
    ScanvoRegistrar* registrarFor(const char* serviceName);
    void show();
    void setQuitOnClose(bool quitOnClose);
    int runEventLoop();
    // A later start's entry arguments; callable from any thread, acted on on this one's.
    void handleRequest(const QStringList& arguments);

    // The host runs the message loop: leaving the application asks it to close.
    void setCloseRequestCallback(ScanvoCloseRequestCallback callback, void* userData);

    // The native parts the host attached, in its order.
    std::vector<std::string> attachedServices() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchFrames();
    void drawOffScreen();
    void frameDrawn();

    std::unique_ptr<QtEngine> m_engine;
    // The run's platform services and application context, made at start; every screen
    // goes before them.
    std::unique_ptr<PlatformServices> m_platform;
    std::unique_ptr<AppContext> m_context;
    // How leaving the application ends the run, when the host asked for its own way.
    std::function<void(int)> m_exitRoute;
    ScanvoViewOptions m_options;
    std::string m_title;
    std::unique_ptr<QWindow> m_hostWindow; // the host's native window, when the view is its child
    std::shared_ptr<HostWindowManager> m_hostWindowManager;
    std::unique_ptr<EngineView> m_view;
    FirstPaintProbe* m_probe = nullptr;
    struct FrameCallback {
        ScanvoFrameCallback callback;
        void* userData;
    };
    std::vector<FrameCallback> m_frameCallbacks;
    bool m_frameScheduled = false;
    bool m_quitOnClose = false;
    bool m_closed = false;
    std::deque<ScanvoRegistrar> m_registrars;
};

} // namespace scanvo::entry
