#include "host_entry.h"

namespace scanvo::host {

namespace {
constexpr const char* WindowTitle = "Raznu Scanvo";
constexpr Point WindowOrigin{10, 10};
constexpr Size WindowSize{1280, 720};
} // namespace

int RunHost(HostPlatform& platform) {
    // 1. One copy at a time; a second one leaves silently and leaves the first alone.
    if (!platform.AcquireSingleInstance())
        return 0;

    // 2. and 3. Console and COM.
    const bool streamsReopened = platform.AttachConsole();
    platform.InitialiseCom();

    auto shutDown = [&platform] {
        platform.UninitialiseCom();
        platform.ReleaseSingleInstance();
    };

    // 4. The engine project, and the library it names. Loading it before any window exists
    // means a broken installation never shows one.
    const EngineProject project = platform.BuildProject();
    std::string error;
    std::unique_ptr<EngineLibrary> engine = platform.LoadEngine(project, error);
    if (!engine) {
        platform.ReportError(error);
        shutDown();
        return 1;
    }
    if (streamsReopened)
        engine->api().outputStreamsRedirected();

    // 5. The main window, created hidden; it shows itself once the first frame is drawn.
    std::unique_ptr<MainWindow> window = platform.CreateMainWindow(project, *engine);
    if (!window->Create(WindowTitle, WindowOrigin, WindowSize)) {
        window.reset();
        shutDown();
        return 1;
    }

    // 6. and 7.
    window->SetQuitOnClose(true);
    platform.RunMessageLoop(*window);

    // 8.
    shutDown();
    window.reset();
    return 0;
}

} // namespace scanvo::host
