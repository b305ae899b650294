#include "windows_host_platform.h"

#include "app_window.h"
#include "request_message.h"
#include "string_conversion.h"

#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>

namespace scanvo::host {

namespace {

// How long a later copy waits for the running one's window and its answer.
constexpr DWORD HandOverPatienceMs = 5000;

std::wstring ExecutableFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return L".";
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string SystemMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 && buffer != nullptr ? std::wstring(buffer, length) : std::wstring();
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return text.empty() ? "error " + std::to_string(code) : Utf8FromWide(text);
}

} // namespace

const wchar_t* WindowsHostPlatform::SingleInstanceMutexName() {
    return L"RaznuScanvo.SingleInstance.7d4f0c2a-5b1e-4e8f-9a63-2c9d8b1f4e07";
}

bool WindowsHostPlatform::AcquireSingleInstance() {
    m_mutex = CreateMutexW(nullptr, TRUE, SingleInstanceMutexName());
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        if (m_mutex != nullptr)
            CloseHandle(m_mutex);
        m_mutex = nullptr;
        return false;
    }
    return true;
}

bool WindowsHostPlatform::HandOverToRunningCopy(const std::vector<std::string>& arguments) {
    // The running copy makes its window a moment after it takes the mutex.
    HWND window = nullptr;
    const ULONGLONG deadline = GetTickCount64() + HandOverPatienceMs;
    while ((window = FindWindowW(Win32Window::ClassName(), nullptr)) == nullptr) {
        if (GetTickCount64() >= deadline)
            return false;
        Sleep(50);
    }
    // Only the process the user started last may take the foreground: this one lends it.
    DWORD runningCopy = 0;
    GetWindowThreadProcessId(window, &runningCopy);
    AllowSetForegroundWindow(runningCopy);

    const std::string message = EncodeRequest(arguments);
    COPYDATASTRUCT data{};
    data.dwData = AppWindow::RequestMessageTag;
    data.cbData = static_cast<DWORD>(message.size());
    data.lpData = const_cast<char*>(message.data());
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                               HandOverPatienceMs, &answer) != 0 &&
           answer == TRUE;
}

void WindowsHostPlatform::ReleaseSingleInstance() {
    if (m_mutex == nullptr)
        return;
    ReleaseMutex(m_mutex);
    CloseHandle(m_mutex);
    m_mutex = nullptr;
}

bool WindowsHostPlatform::AttachConsole() {
    if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
        // A GUI program inherits no standard streams from a prompt: where none was handed
        // down (a redirect or a pipe), they go to the console just attached.
        const bool noOutput = GetStdHandle(STD_OUTPUT_HANDLE) == nullptr;
        const bool noError = GetStdHandle(STD_ERROR_HANDLE) == nullptr;
        FILE* ignored = nullptr;
        if (noOutput)
            freopen_s(&ignored, "CONOUT$", "w", stdout);
        if (noError)
            freopen_s(&ignored, "CONOUT$", "w", stderr);
        if (noOutput || noError)
            std::ios::sync_with_stdio();
        return noOutput || noError;
    }
    if (!IsDebuggerPresent())
        return false;
    if (!AllocConsole())
        return false;
    FILE* ignored = nullptr;
    freopen_s(&ignored, "CONOUT$", "w", stdout);
    freopen_s(&ignored, "CONOUT$", "w", stderr);
    std::ios::sync_with_stdio();
    return true;
}

void WindowsHostPlatform::InitialiseCom() {
    m_comInitialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

void WindowsHostPlatform::UninitialiseCom() {
    if (m_comInitialised)
        CoUninitialize();
    m_comInitialised = false;
}

EngineProject WindowsHostPlatform::BuildProject() {
    EngineProject project;
    project.dataFolder = ExecutableFolder() + L"\\data";
    project.assetsFolder = project.dataFolder + L"\\assets";
    project.applicationLibrary = project.dataFolder + L"\\app.dll";
    int count = 0;
    if (wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            project.entryArguments.push_back(Utf8FromWide(arguments[i]));
        LocalFree(arguments);
    }
    return project;
}

std::unique_ptr<EngineLibrary> WindowsHostPlatform::LoadEngine(const EngineProject& project,
                                                               std::string& error) {
    if (!IsFolder(project.dataFolder)) {
        error = "the data folder is missing: " + Utf8FromWide(project.dataFolder);
        return nullptr;
    }
    if (!IsFile(project.applicationLibrary)) {
        error = "the application library is missing: " + Utf8FromWide(project.applicationLibrary);
        return nullptr;
    }
    // By full path; its own dependencies from its folder and the system's, never the
    // current folder.
    HMODULE library = LoadLibraryExW(project.applicationLibrary.c_str(), nullptr,
                                     LOAD_LIBRARY_SEARCH_DEFAULT_DIRS | LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR);
    if (library == nullptr) {
        error = "cannot load the application library " + Utf8FromWide(project.applicationLibrary) + ": " +
                SystemMessage(GetLastError());
        return nullptr;
    }
    const auto entry = reinterpret_cast<ScanvoEngineEntry>(
        reinterpret_cast<void*>(GetProcAddress(library, SCANVO_ENGINE_ENTRY_SYMBOL)));
    if (entry == nullptr) {
        error = std::string("the entry ") + SCANVO_ENGINE_ENTRY_SYMBOL + " is missing from " +
                Utf8FromWide(project.applicationLibrary);
        return nullptr;
    }
    const ScanvoEngineApi* api = entry();
    if (const char* missing = MissingEngineOperation(api); missing != nullptr) {
        error = "the application library " + Utf8FromWide(project.applicationLibrary) + " lacks " + missing;
        return nullptr;
    }
    return std::make_unique<EngineLibrary>(*api);
}

std::unique_ptr<MainWindow> WindowsHostPlatform::CreateMainWindow(const EngineProject& project,
                                                                  const EngineLibrary& engine) {
    return std::make_unique<AppWindow>(project, engine);
}

void WindowsHostPlatform::RunMessageLoop(MainWindow&) {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void WindowsHostPlatform::ReportError(const std::string& line) {
    std::fprintf(stderr, "RaznuScanvo: %s\n", line.c_str());
    std::fflush(stderr);
}

} // namespace scanvo::host
