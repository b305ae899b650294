#pragma once

#include "engine_library.h"
#include "host_types.h"
#include "main_window.h"

#include <memory>
#include <string>
#include <vector>

namespace scanvo::host {

// The process concerns of the entry that differ between systems. The entry (host_entry.h)
// runs the same steps against a Windows and a Linux implementation.
class HostPlatform {
public:
    virtual ~HostPlatform() = default;

    // False when another copy of the program already holds the single-instance lock.
    virtual bool AcquireSingleInstance() = 0;
    virtual void ReleaseSingleInstance() = 0;

    // A copy that found the lock held hands its entry arguments to the running copy (which
    // brings its window to the front and acts on them). False when no running copy took them.
    virtual bool HandOverToRunningCopy(const std::vector<std::string>& arguments) = 0;
    // From now until StopTakingRequests, what later copies hand over goes to `window`.
    virtual void StartTakingRequests(MainWindow& window) = 0;
    virtual void StopTakingRequests() = 0;

    // Attaches to the parent's console or, under a debugger, opens one of its own. True when
    // the standard streams were reopened, so that the engine must be told.
    virtual bool AttachConsole() = 0;

    virtual void InitialiseCom() = 0;
    virtual void UninitialiseCom() = 0;

    virtual EngineProject BuildProject() = 0;

    // Loads the application library named by the project; on failure `error` names what
    // is missing.
    virtual std::unique_ptr<EngineLibrary> LoadEngine(const EngineProject& project, std::string& error) = 0;

    virtual std::unique_ptr<MainWindow> CreateMainWindow(const EngineProject& project,
                                                         const EngineLibrary& engine) = 0;

    // Runs the message loop until the quit message (or the closing of the main window).
    virtual void RunMessageLoop(MainWindow& window) = 0;

    // One diagnostic line on the standard error stream.
    virtual void ReportError(const std::string& line) = 0;
};

} // namespace scanvo::host
