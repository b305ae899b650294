#pragma once

#include "host_platform.h"

#include <windows.h>

namespace scanvo::host {

// The entry's process concerns on Windows: the named mutex, the hand-over to the running
// copy's window, the console, COM, the library beside the executable and the message loop.
class WindowsHostPlatform : public HostPlatform {
public:
    bool AcquireSingleInstance() override;
    void ReleaseSingleInstance() override;
    bool HandOverToRunningCopy(const std::vector<std::string>& arguments) override;
    // The main window's procedure hears the requests (WM_COPYDATA): nothing to start.
    void StartTakingRequests(MainWindow&) override {}
    void StopTakingRequests() override {}
    bool AttachConsole() override;
    void InitialiseCom() override;
    void UninitialiseCom() override;
    EngineProject BuildProject() override;
    std::unique_ptr<EngineLibrary> LoadEngine(const EngineProject& project, std::string& error) override;
    std::unique_ptr<MainWindow> CreateMainWindow(const EngineProject& project,
                                                 const EngineLibrary& engine) override;
    void RunMessageLoop(MainWindow& window) override;
    void ReportError(const std::string& line) override;

    // The same for every copy of the program and for nothing else. No "Global\" prefix: one
    // copy per logon session.
    static const wchar_t* SingleInstanceMutexName();

private:
    HANDLE m_mutex = nullptr;
    bool m_comInitialised = false;
};

} // namespace scanvo::host
