#pragma once

#include "host_platform.h"
#include "request_channel.h"
#include "single_instance_lock.h"

namespace scanvo::host {

class PosixAppWindow;

// The entry's process concerns on Linux: a per-user lock for the single instance with the
// request socket beside it, the library found beside /proc/self/exe, no console or COM work.
class PosixHostPlatform : public HostPlatform {
public:
    PosixHostPlatform(int argc, char** argv);

    bool AcquireSingleInstance() override;
    void ReleaseSingleInstance() override;
    bool HandOverToRunningCopy(const std::vector<std::string>& arguments) override;
    void StartTakingRequests(MainWindow& window) override;
    void StopTakingRequests() override;
    bool AttachConsole() override { return false; }
    void InitialiseCom() override {}
    void UninitialiseCom() override {}
    EngineProject BuildProject() override;
    std::unique_ptr<EngineLibrary> LoadEngine(const EngineProject& project, std::string& error) override;
    std::unique_ptr<MainWindow> CreateMainWindow(const EngineProject& project,
                                                 const EngineLibrary& engine) override;
    void RunMessageLoop(MainWindow& window) override;
    void ReportError(const std::string& line) override;

private:
    int m_argc;
    char** m_argv;
    SingleInstanceLock m_lock;
    RequestChannel m_requests;
};

} // namespace scanvo::host
