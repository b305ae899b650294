// The whole-program tests' way into the Windows program under Wine: the program's test socket
// is a named pipe inside Wine, which a Linux test cannot open. This console program, run under
// Wine by the test, opens the pipe and carries lines between it and its standard streams: one
// request line from standard input, its one answer line to standard output, and so on.
//
//     pipe_bridge.exe <pipe name>     prints "ready" once through, ends when either side ends
//
// One request is the bridge's own: "#where" answers where Windows has the main window's client
// area on the screen, {"x":…,"y":…}, by the system's own reckoning (the test places its clicks
// by it).

#include <windows.h>

#include <string>

namespace {

bool WriteAll(HANDLE handle, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        if (!WriteFile(handle, text.data() + done, static_cast<DWORD>(text.size() - done), &written,
                       nullptr) ||
            written == 0)
            return false;
        done += written;
    }
    return true;
}

// Reads up to and with the next '\n'; false when the handle ended first.
bool ReadLine(HANDLE handle, std::string& pending, std::string& line) {
    for (;;) {
        const std::size_t end = pending.find('\n');
        if (end != std::string::npos) {
            line = pending.substr(0, end + 1);
            pending.erase(0, end + 1);
            return true;
        }
        char buffer[65536];
        DWORD read = 0;
        if (!ReadFile(handle, buffer, sizeof(buffer), &read, nullptr) || read == 0)
            return false;
        pending.append(buffer, read);
    }
}

HANDLE OpenPipe(const std::wstring& path) {
    // The program opens its pipe once its window is up: wait for it, two minutes at most.
    const ULONGLONG deadline = GetTickCount64() + 120000;
    while (GetTickCount64() < deadline) {
        HANDLE pipe =
            CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (pipe != INVALID_HANDLE_VALUE)
            return pipe;
        if (GetLastError() == ERROR_PIPE_BUSY)
            WaitNamedPipeW(path.c_str(), 1000);
        else
            Sleep(50);
    }
    return INVALID_HANDLE_VALUE;
}

std::string MainWindowClientOrigin() {
    HWND window = FindWindowW(L"RaznuScanvo.MainWindow", nullptr);
    POINT origin{0, 0};
    if (window == nullptr || !ClientToScreen(window, &origin))
        return "{}\n";
    return "{\"x\":" + std::to_string(origin.x) + ",\"y\":" + std::to_string(origin.y) + "}\n";
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (argc != 2) {
        WriteAll(error, "usage: pipe_bridge <pipe name>\n");
        return 2;
    }
    HANDLE pipe = OpenPipe(std::wstring(L"\\\\.\\pipe\\") + argv[1]);
    if (pipe == INVALID_HANDLE_VALUE) {
        WriteAll(error, "pipe_bridge: the program's pipe did not open (error " +
                            std::to_string(GetLastError()) + ")\n");
        return 1;
    }
    // Messages arrive as a byte stream on both sides.
    DWORD mode = PIPE_READMODE_BYTE;
    SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr);
    if (!WriteAll(output, "ready\n"))
        return 1;

    // One request, then its answer: a synchronous pipe handle serialises reads and writes, so
    // the two directions take turns on one thread.
    std::string fromTest;
    std::string fromProgram;
    std::string line;
    while (ReadLine(input, fromTest, line)) {
        if (line.rfind("#where", 0) == 0) {
            if (!WriteAll(output, MainWindowClientOrigin()))
                break;
            continue;
        }
        if (!WriteAll(pipe, line) || !ReadLine(pipe, fromProgram, line) || !WriteAll(output, line))
            break;
    }
    CloseHandle(pipe);
    return 0;
}
