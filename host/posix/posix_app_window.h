#pragma once

#include "engine_library.h"
#include "main_window.h"

namespace scanvo::host {

// The main window on Linux. There is no native window toolkit in the host, so the engine
// makes the top-level window itself (hidden, with the title, origin and size given here)
// and runs the application in it; this object owns the view controller.
class PosixAppWindow : public MainWindow {
public:
    PosixAppWindow(const EngineProject& project, const EngineLibrary& engine);
    ~PosixAppWindow() override;

    bool Create(const std::string& title, Point origin, Size size) override;
    void SetQuitOnClose(bool quitOnClose) override;
    void HandleRequest(const std::vector<std::string>& arguments) override;

    // Runs the engine's event loop until the window is closed.
    void RunEventLoop();

private:
    void Destroy();
    static void ShowWhenDrawn(void* window);

    const EngineProject& m_project;
    const ScanvoEngineApi& m_api;
    ScanvoViewController* m_controller = nullptr;
};

} // namespace scanvo::host
