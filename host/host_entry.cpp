#include "host_entry.h"

namespace scanvo::host {

namespace {
constexpr const char* WindowTitle = "Raznu Scanvo";
constexpr Point WindowOrigin{10, 10};
constexpr Size WindowSize{1280, 720};
} // namespace

int RunHost(HostPlatform& platform) {
    const EngineProject project = platform.BuildProject();

    // 1. One copy at a time; a second one hands its arguments to the first (which comes to
    // the front, and captures when asked to) and leaves with 0 whether or not it was heard.
    if (!platform.AcquireSingleInstance()) {
        platform.HandOverToRunningCopy(project.entryArguments);
        return 0;
    }

    // 2. and 3. Console and COM.
    const bool streamsReopened = platform.AttachConsole();
    platform.InitialiseCom();

    auto shutDown = [&platform] {
        platform.StopTakingRequests();
        platform.UninitialiseCom();
        platform.ReleaseSingleInstance();
    };

    // 4. The library the engine project names. Loading it before any window exists means a
    // broken installation never shows one.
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

    // 6. and 7. Later copies are heard while the loop runs.
    window->SetQuitOnClose(true);
    platform.StartTakingRequests(*window);
    platform.RunMessageLoop(*window);

    // 8.
    shutDown();
    window.reset();
    return 0;
}

} // namespace scanvo::host
