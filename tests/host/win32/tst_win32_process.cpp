// RaznuScanvo.exe as a process under Wine, with the test engine as data\app.dll: broken
// installations, the second copy, closing, and the entry arguments as UTF-8.

#include "app_window.h"
#include "check.h"
#include "string_conversion.h"
#include "windows_host_platform.h"

#include <windows.h>

#include <algorithm>
#include <sstream>
#include <vector>

using namespace scanvo::host;
using namespace scanvo::test;

namespace {

std::wstring Folder(const std::wstring& path) {
    return path.substr(0, path.find_last_of(L"\\/"));
}

std::wstring OwnFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return Folder(std::wstring(path, length));
}

std::string ReadAll(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string content;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        content.append(buffer, read);
    CloseHandle(file);
    return content;
}

void WriteAll(const std::wstring& path, const std::string& content) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
}

void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

// An installed tree in the prefix's temporary folder: RaznuScanvo.exe and data\ beside it.
class Tree {
public:
    enum class Library { TestEngine, Missing, NoEntry, NotALibrary, NoDataFolder };

    explicit Tree(Library library) {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The prefix, and its temporary folder, outlive the run: a fresh name each time, so that
        // no log of an earlier run (whose process ids Wine may hand out again) is read.
        static int counter = 0;
        m_root = std::wstring(temp) + L"scanvo-host-" + std::to_wstring(GetTickCount64()) + L"-" +
                 std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
        CreateDirectoryW(m_root.c_str(), nullptr);
        CopyFileW((OwnFolder() + L"\\RaznuScanvo.exe").c_str(), Program().c_str(), FALSE);
        if (library == Library::NoDataFolder)
            return;
        CreateDirectoryW((m_root + L"\\data").c_str(), nullptr);
        const std::wstring target = m_root + L"\\data\\app.dll";
        if (library == Library::TestEngine)
            CopyFileW((OwnFolder() + L"\\test_engine.dll").c_str(), target.c_str(), FALSE);
        if (library == Library::NoEntry)
            CopyFileW((OwnFolder() + L"\\no_entry.dll").c_str(), target.c_str(), FALSE);
        if (library == Library::NotALibrary)
            WriteAll(target, "not a library\n");
    }

    ~Tree() { RemoveTree(m_root); }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    std::wstring Program() const { return m_root + L"\\RaznuScanvo.exe"; }
    std::wstring Log() const { return m_root + L"\\engine.log"; }
    std::wstring ErrorFile(int n) const { return m_root + L"\\stderr-" + std::to_wstring(n) + L".txt"; }

    // The engine log's lines of one process, as "event<TAB>detail".
    std::vector<std::string> LogOf(DWORD pid) const {
        std::vector<std::string> lines;
        std::istringstream log(ReadAll(Log()));
        const std::string prefix = std::to_string(pid) + "\t";
        for (std::string line; std::getline(log, line);) {
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line.substr(prefix.size()));
        }
        return lines;
    }

private:
    std::wstring m_root;
};

// A started copy, its standard error going to a file.
struct Started {
    PROCESS_INFORMATION process{};
    std::wstring errorFile;

    ~Started() {
        if (process.hProcess != nullptr) {
            if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(process.hProcess, 99);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
    }
    DWORD Pid() const { return process.dwProcessId; }
    // The exit code, or STILL_ACTIVE when it did not end within `milliseconds`.
    DWORD WaitForExit(DWORD milliseconds = 20000) const {
        if (WaitForSingleObject(process.hProcess, milliseconds) != WAIT_OBJECT_0)
            return STILL_ACTIVE;
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        return code;
    }
};

std::unique_ptr<Started> Start(const Tree& tree, int n, const std::wstring& arguments = {}) {
    auto started = std::make_unique<Started>();
    started->errorFile = tree.ErrorFile(n);
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    HANDLE error = CreateFileW(started->errorFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    SetEnvironmentVariableW(L"SCANVO_TEST_ENGINE_LOG", tree.Log().c_str());
    STARTUPINFOW startup{sizeof(startup)};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = error;
    std::wstring commandLine = L"\"" + tree.Program() + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    if (!CreateProcessW(tree.Program().c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &started->process))
        std::printf("could not start %ls: %lu\n", tree.Program().c_str(), GetLastError());
    CloseHandle(error);
    return started;
}

struct FoundWindow {
    DWORD pid;
    HWND window = nullptr;
};

// The main window of a process, by its class.
HWND MainWindowOf(DWORD pid) {
    FoundWindow found{pid};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* wanted = reinterpret_cast<FoundWindow*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t className[64] = {};
            GetClassNameW(window, className, 64);
            if (owner == wanted->pid && std::wstring(className) == L"RaznuScanvo.MainWindow") {
                wanted->window = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.window;
}

// Waits, at most `milliseconds`, for the process's main window to be visible.
HWND WaitForVisibleWindow(const Started& started, DWORD milliseconds = 20000) {
    WaitForInputIdle(started.process.hProcess, milliseconds);
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    while (GetTickCount64() < deadline) {
        HWND window = MainWindowOf(started.Pid());
        if (window != nullptr && IsWindowVisible(window))
            return window;
        if (WaitForSingleObject(started.process.hProcess, 20) == WAIT_OBJECT_0)
            return nullptr;
    }
    return nullptr;
}

bool Contains(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const std::string& line : lines) {
        if (line.rfind(wanted, 0) == 0)
            return true;
    }
    return false;
}

void BrokenInstallationEndsWithOne() {
    struct Row {
        const char* name;
        Tree::Library library;
        const char* named;
    };
    const Row rows[] = {
        {"no data folder", Tree::Library::NoDataFolder, "RaznuScanvo: the data folder is missing: "},
        {"no library", Tree::Library::Missing, "RaznuScanvo: the application library is missing: "},
        {"no entry", Tree::Library::NoEntry, "RaznuScanvo: the entry scanvo_engine_entry is missing from "},
        {"not a library", Tree::Library::NotALibrary, "RaznuScanvo: cannot load the application library "},
    };
    for (const Row& row : rows) {
        CurrentCase() = std::string("BrokenInstallationEndsWithOne/") + row.name;
        Tree tree(row.library);
        auto started = Start(tree, 1);
        CHECK_EQ(started->WaitForExit(), 1ul);
        const std::string error = ReadAll(started->errorFile);
        CHECK(error.rfind(row.named, 0) == 0);
        CHECK_EQ(std::count(error.begin(), error.end(), '\n'), 1);
        CHECK(error.find("\\data") != std::string::npos);
        CHECK(tree.LogOf(started->Pid()).empty()); // the engine never ran
        CHECK(MainWindowOf(started->Pid()) == nullptr);
    }
}

void SecondCopyEndsAtOnceWithZero() {
    Tree tree(Tree::Library::TestEngine);
    auto first = Start(tree, 1);
    HWND window = WaitForVisibleWindow(*first);
    CHECK(window != nullptr);

    auto second = Start(tree, 2);
    CHECK_EQ(second->WaitForExit(), 0ul);
    CHECK_EQ(ReadAll(second->errorFile), std::string());
    CHECK(tree.LogOf(second->Pid()).empty()); // it left before loading anything

    // The first copy is as it was.
    CHECK_EQ(first->WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE));
    CHECK(MainWindowOf(first->Pid()) == window);
    CHECK(IsWindowVisible(window) != FALSE);

    // Closing its window ends it with 0, its engine released first.
    PostMessageW(window, WM_CLOSE, 0, 0);
    CHECK_EQ(first->WaitForExit(), 0ul);
    const std::vector<std::string> log = tree.LogOf(first->Pid());
    CHECK(Contains(log, "frame"));
    CHECK(Contains(log, "destroyed"));

    // The mutex went with it: the next start runs.
    auto next = Start(tree, 3);
    CHECK(WaitForVisibleWindow(*next) != nullptr);
}

void LaterCopyHandsItsArgumentsToTheFirst() {
    Tree tree(Tree::Library::TestEngine);
    auto first = Start(tree, 1);
    HWND window = WaitForVisibleWindow(*first);
    CHECK(window != nullptr);

    // Through the first copy's window: its engine gets the later copy's arguments, as UTF-8.
    auto later = Start(tree, 2, L"--capture \"\u0633\u0644\u0627\u0645\"");
    CHECK_EQ(later->WaitForExit(), 0ul);
    CHECK_EQ(ReadAll(later->errorFile), std::string());
    CHECK(tree.LogOf(later->Pid()).empty());
    const std::string expected = std::string("request\t--capture\x1f") + "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";
    CHECK(Contains(tree.LogOf(first->Pid()), expected));

    // A plain later start asks with no arguments; the first copy goes on.
    auto plain = Start(tree, 3);
    CHECK_EQ(plain->WaitForExit(), 0ul);
    const std::vector<std::string> log = tree.LogOf(first->Pid());
    CHECK_EQ(std::count(log.begin(), log.end(), std::string("request\t")), 1);
    CHECK_EQ(first->WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE));

    // A copy-data message of another kind, or a request without its closing zero, is none.
    const char notARequest[] = {'-', '-', 'c'};
    COPYDATASTRUCT foreign{0x1234, sizeof(notARequest), const_cast<char*>(notARequest)};
    CHECK(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&foreign)) == FALSE);
    COPYDATASTRUCT unterminated{AppWindow::RequestMessageTag, sizeof(notARequest),
                                const_cast<char*>(notARequest)};
    CHECK(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&unterminated)) == FALSE);
    CHECK_EQ(tree.LogOf(first->Pid()).size(), log.size());
}

void TheEngineAsksToCloseAndTheProcessEndsWithZero() {
    Tree tree(Tree::Library::TestEngine);
    SetEnvironmentVariableW(L"SCANVO_TEST_ENGINE_CLOSE_AFTER_FRAME", L"1");
    auto started = Start(tree, 1);
    SetEnvironmentVariableW(L"SCANVO_TEST_ENGINE_CLOSE_AFTER_FRAME", nullptr);
    CHECK_EQ(started->WaitForExit(), 0ul);
    CHECK_EQ(ReadAll(started->errorFile), std::string());
    // The host handed over its callback before the first frame; asked, it released the engine
    // and ended its loop.
    const std::vector<std::string> log = tree.LogOf(started->Pid());
    const auto at = [&log](const std::string& event) {
        return std::find(log.begin(), log.end(), event + "\t") - log.begin();
    };
    CHECK(at("close-callback") < at("frame"));
    CHECK(at("frame") < at("close-requested"));
    CHECK(at("close-requested") < at("destroyed"));
    CHECK(at("destroyed") < static_cast<std::ptrdiff_t>(log.size()));
}

void EntryArgumentsArriveAsUtf8() {
    Tree tree(Tree::Library::TestEngine);
    // Persian text, and an argument with a lone surrogate that has no UTF-8 form.
    auto started = Start(tree, 1, L"\"\u0633\u0644\u0627\u0645 \u062f\u0646\u06cc\u0627\" plain x\xD800y");
    CHECK(WaitForVisibleWindow(*started) != nullptr);
    const std::vector<std::string> log = tree.LogOf(started->Pid());
    CHECK(!log.empty());
    if (!log.empty()) {
        const std::string expected = std::string("engine\t") + "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 " +
                                     "\xD8\xAF\xD9\x86\xDB\x8C\xD8\xA7" + "\x1f" + "plain" + "\x1f";
        CHECK_EQ(log.front(), expected);
    }
    // The view: 1280 × 720 at 96 DPI, less the frame, as the client area.
    CHECK(Contains(log, "view\t"));
}

} // namespace

int main() {
    const Case cases[] = {
        {"BrokenInstallationEndsWithOne", BrokenInstallationEndsWithOne},
        {"SecondCopyEndsAtOnceWithZero", SecondCopyEndsAtOnceWithZero},
        {"LaterCopyHandsItsArgumentsToTheFirst", LaterCopyHandsItsArgumentsToTheFirst},
        {"TheEngineAsksToCloseAndTheProcessEndsWithZero", TheEngineAsksToCloseAndTheProcessEndsWithZero},
        {"EntryArgumentsArriveAsUtf8", EntryArgumentsArriveAsUtf8},
    };
    return RunCases(cases);
}
