#include "posix_host_platform.h"

#include "posix_app_window.h"
#include "utf8.h"

#include <cstdio>
#include <string>

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scanvo::host {

namespace {

constexpr const char* LockFileName = "raznu-scanvo.lock";
constexpr const char* RequestSocketName = "raznu-scanvo.socket";
// How long a later copy waits for the running one to bind its socket (it does so right
// after taking the lock, before its engine loads).
constexpr int HandOverPatienceMs = 5000;

std::vector<std::string> requestSocketPaths() {
    return RequestChannel::PathsBeside(SingleInstanceLock::DefaultPaths(LockFileName), RequestSocketName);
}

std::string executableFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return ".";
    const std::string executable(path, static_cast<std::size_t>(length));
    const std::size_t slash = executable.rfind('/');
    return slash == 0 ? std::string("/") : executable.substr(0, slash);
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

PosixHostPlatform::PosixHostPlatform(int argc, char** argv)
    : m_argc(argc)
    , m_argv(argv) {}

bool PosixHostPlatform::AcquireSingleInstance() {
    std::string error;
    switch (m_lock.Acquire(SingleInstanceLock::DefaultPaths(LockFileName), error)) {
    case SingleInstanceLock::State::Acquired:
        // Bound now, while the host has no other thread; served once the window exists.
        if (!m_requests.Listen(requestSocketPaths(), error))
            ReportError(error + "; a later start cannot reach this one");
        return true;
    case SingleInstanceLock::State::HeldElsewhere:
        return false;
    case SingleInstanceLock::State::Unavailable:
        // Better a second copy than none: the lock only keeps two copies apart.
        ReportError(error + "; starting without the single-instance check");
        return true;
    }
    return true;
}

void PosixHostPlatform::ReleaseSingleInstance() {
    m_lock.Release();
}

bool PosixHostPlatform::HandOverToRunningCopy(const std::vector<std::string>& arguments) {
    return RequestChannel::Send(requestSocketPaths(), arguments, HandOverPatienceMs);
}

void PosixHostPlatform::StartTakingRequests(MainWindow& window) {
    m_requests.Serve(
        [&window](const std::vector<std::string>& arguments) { window.HandleRequest(arguments); });
}

void PosixHostPlatform::StopTakingRequests() {
    m_requests.Stop();
}

EngineProject PosixHostPlatform::BuildProject() {
    EngineProject project;
    project.dataFolder = executableFolder() + "/data";
    project.assetsFolder = project.dataFolder + "/assets";
    project.applicationLibrary = project.dataFolder + "/libapp.so";
    for (int i = 1; i < m_argc; ++i)
        project.entryArguments.push_back(EntryArgument(m_argv[i]));
    return project;
}

std::unique_ptr<EngineLibrary> PosixHostPlatform::LoadEngine(const EngineProject& project,
                                                             std::string& error) {
    if (!isFolder(project.dataFolder)) {
        error = "the data folder is missing: " + project.dataFolder;
        return nullptr;
    }
    if (!isFile(project.applicationLibrary)) {
        error = "the application library is missing: " + project.applicationLibrary;
        return nullptr;
    }
    void* handle = dlopen(project.applicationLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* cause = dlerror();
        error = "cannot load the application library " + project.applicationLibrary + ": " +
                (cause != nullptr ? cause : "unknown error");
        return nullptr;
    }
    // The library stays loaded for the life of the process (see EngineLibrary).
    void* symbol = dlsym(handle, SCANVO_ENGINE_ENTRY_SYMBOL);
    if (symbol == nullptr) {
        error = std::string("the entry ") + SCANVO_ENGINE_ENTRY_SYMBOL + " is missing from " +
                project.applicationLibrary;
        return nullptr;
    }
    const auto entry = reinterpret_cast<ScanvoEngineEntry>(symbol);
    const ScanvoEngineApi* api = entry();
    if (const char* missing = MissingEngineOperation(api); missing != nullptr) {
        error = "the application library " + project.applicationLibrary + " lacks " + missing;
        return nullptr;
    }
    return std::make_unique<EngineLibrary>(*api);
}

std::unique_ptr<MainWindow> PosixHostPlatform::CreateMainWindow(const EngineProject& project,
                                                                const EngineLibrary& engine) {
    return std::make_unique<PosixAppWindow>(project, engine);
}

void PosixHostPlatform::RunMessageLoop(MainWindow& window) {
    static_cast<PosixAppWindow&>(window).RunEventLoop();
}

void PosixHostPlatform::ReportError(const std::string& line) {
    std::fprintf(stderr, "RaznuScanvo: %s\n", line.c_str());
    std::fflush(stderr);
}

} // namespace scanvo::host
