// The main window of the Windows host, in process, with the test engine: creation hidden at
// the scaled size, the title-bar theme from the registry, the messages it handles, closing.

#include "app_window.h"
#include "check.h"
#include "test_engine.h"

#include <windows.h>

#include <optional>
#include <vector>

using namespace scanvo::host;
using namespace scanvo::test;

// RECT lives in the global namespace, and so must its operators for the checks to find them.
std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << '(' << r.left << ',' << r.top << ")-(" << r.right << ',' << r.bottom << ')';
}
bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

namespace {

constexpr const wchar_t* PersonalizeKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// The registry value the title bar follows, in the test's private Wine prefix.
void SetLightTheme(std::optional<DWORD> value) {
    if (value) {
        RegSetKeyValueW(HKEY_CURRENT_USER, PersonalizeKey, L"AppsUseLightTheme", REG_DWORD, &*value,
                        sizeof(DWORD));
    } else {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, PersonalizeKey, L"AppsUseLightTheme");
    }
}

// Turns the message loop until `done` holds, for at most `milliseconds`.
template <typename Condition>
bool PumpUntil(Condition done, DWORD milliseconds = 5000) {
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    while (!done()) {
        if (GetTickCount64() > deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

struct DwmCall {
    DWORD attribute;
    BOOL value;
};

// One AppWindow on the test engine, with the DWM call recorded.
struct Fixture {
    EngineProject project{L"C:\\app\\data", L"C:\\app\\data\\assets", L"C:\\app\\data\\app.dll", {"one"}};
    EngineLibrary engine{*TestEngineApi()};
    std::vector<DwmCall> dwmCalls;
    AppWindow window{
        project, engine, [this](HWND, DWORD attribute, LPCVOID value, DWORD size) {
            dwmCalls.push_back({attribute, size == sizeof(BOOL) ? *static_cast<const BOOL*>(value) : -1});
            return S_OK;
        }};

    bool Create() { return window.Create(std::string("Raznu Scanvo"), {10, 10}, {1280, 720}); }
    HWND Handle() const { return window.GetHandle(); }
};

RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

RECT ChildRectInParent(HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void CreatedHiddenAtTheScaledSize() {
    struct Row {
        unsigned dpi;
        RECT expected;
    };
    // Origin and size in logical units times DPI / 96, truncated.
    const Row rows[] = {
        {96, {10, 10, 1290, 730}},
        {120, {12, 12, 1612, 912}},
        {144, {15, 15, 1935, 1095}},
    };
    for (const Row& row : rows) {
        SetTestEngineDpi(row.dpi);
        Fixture fixture;
        CHECK(fixture.Create());
        HWND window = fixture.Handle();
        CHECK(window != nullptr);
        CHECK(!IsWindowVisible(window));
        CHECK_EQ(WindowRect(window), row.expected);

        wchar_t className[64] = {};
        GetClassNameW(window, className, 64);
        CHECK(std::wstring(className) == Win32Window::ClassName());
        wchar_t title[64] = {};
        GetWindowTextW(window, title, 64);
        CHECK(std::wstring(title) == L"Raznu Scanvo");
        CHECK_EQ(GetWindowLongW(window, GWL_STYLE) & WS_OVERLAPPEDWINDOW,
                 static_cast<LONG>(WS_OVERLAPPEDWINDOW));
        CHECK_EQ(GetWindowLongW(window, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE, 0L);

        // The engine's view fills the client area from the start.
        const RECT client = fixture.window.GetClientArea();
        const TestEngineRecord& engine = TestEngineState();
        CHECK_EQ(engine.viewWidth, client.right);
        CHECK_EQ(engine.viewHeight, client.bottom);
        CHECK(GetParent(static_cast<HWND>(engine.view)) == window);
        CHECK_EQ(ChildRectInParent(static_cast<HWND>(engine.view)), client);
        CHECK_EQ(engine.arguments.size(), 1u);

        // Shown once the first frame is drawn, and not before.
        CHECK_EQ(engine.frames, 0);
        CHECK(PumpUntil([&] { return IsWindowVisible(window) != FALSE; }));
        CHECK_EQ(engine.frames, 1);
        const std::vector<std::string> services{"connectivity_monitor", "file_selector", "push_messaging",
                                                "secure_storage",       "screen_query",  "share_sheet",
                                                "url_launcher",         "window_manager"};
        CHECK(engine.services == services);
    }
    SetTestEngineDpi(96);
}

void TitleBarFollowsAppsUseLightTheme() {
    struct Row {
        const char* name;
        std::optional<DWORD> lightTheme;
        std::optional<BOOL> dark; // nothing: the attribute is not touched
    };
    const Row rows[] = {
        {"dark apps", 0u, TRUE},
        {"light apps", 1u, FALSE},
        {"no value", std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        CurrentCase() = std::string("TitleBarFollowsAppsUseLightTheme/") + row.name;
        SetLightTheme(row.lightTheme);
        Fixture fixture;
        CHECK(fixture.Create());
        CHECK_EQ(fixture.dwmCalls.size(), row.dark ? 1u : 0u);
        if (row.dark && !fixture.dwmCalls.empty()) {
            CHECK_EQ(fixture.dwmCalls.front().attribute, 20ul);
            CHECK_EQ(fixture.dwmCalls.front().value, *row.dark);
        }

        // The user switches to dark apps while the program runs.
        SetLightTheme(0u);
        SendMessageW(fixture.Handle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
        CHECK(!fixture.dwmCalls.empty() && fixture.dwmCalls.back().value == TRUE);
        // ...and back to light ones.
        SetLightTheme(1u);
        SendMessageW(fixture.Handle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
        CHECK(!fixture.dwmCalls.empty() && fixture.dwmCalls.back().value == FALSE);
        CHECK_EQ(fixture.dwmCalls.size(), row.dark ? 3u : 2u);
    }
    CurrentCase() = "TitleBarFollowsAppsUseLightTheme";
    SetLightTheme(std::nullopt);
}

void DpiChangeMovesToTheSuggestedRectangle() {
    Fixture fixture;
    CHECK(fixture.Create());
    HWND window = fixture.Handle();
    RECT suggested{100, 120, 900, 720};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    CHECK_EQ(WindowRect(window), suggested);
    // The view follows the new client area.
    CHECK_EQ(ChildRectInParent(static_cast<HWND>(TestEngineState().view)), fixture.window.GetClientArea());
    CHECK(!IsWindowVisible(window)); // moved, not activated or shown
}

void MessagesReachTheEngineAndTheView() {
    Fixture fixture;
    CHECK(fixture.Create());
    HWND window = fixture.Handle();
    // The engine is offered every message first; what it claims goes no further.
    CHECK_EQ(SendMessageW(window, ClaimedMessage, 0, 0), static_cast<LRESULT>(ClaimedMessageResult));
    CHECK_EQ(TestEngineState().fontReloads, 0);
    SendMessageW(window, WM_FONTCHANGE, 0, 0);
    CHECK_EQ(TestEngineState().fontReloads, 1);

    // Activation hands the keyboard focus to the view.
    CHECK(PumpUntil([&] { return IsWindowVisible(window) != FALSE; }));
    SetFocus(window);
    CHECK(GetFocus() == window);
    SendMessageW(window, WM_ACTIVATE, WA_ACTIVE, 0);
    CHECK(GetFocus() == static_cast<HWND>(TestEngineState().view));
}

void ClosingEndsTheMessageLoop() {
    {
        Fixture fixture;
        CHECK(fixture.Create());
        fixture.window.SetQuitOnClose(true);
        HWND window = fixture.Handle();
        CHECK(PumpUntil([&] { return IsWindowVisible(window) != FALSE; }));
        // What the close box does: WM_CLOSE, then the default destroys the window.
        SendMessageW(window, WM_CLOSE, 0, 0);
        CHECK(!IsWindow(window));
        CHECK(fixture.Handle() == nullptr);
        CHECK_EQ(TestEngineState().destroyed, 1); // the view controller, and its engine, went with it
        MSG message{};
        CHECK(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE);
        CHECK_EQ(message.message, static_cast<UINT>(WM_QUIT));
        CHECK_EQ(message.wParam, static_cast<WPARAM>(0));
    }
    // With the last window object gone, its class is unregistered.
    WNDCLASSEXW info{sizeof(info)};
    CHECK(!GetClassInfoExW(GetModuleHandleW(nullptr), Win32Window::ClassName(), &info));

    // Without quit-on-close a destroyed window leaves the loop running.
    Fixture fixture;
    CHECK(fixture.Create());
    DestroyWindow(fixture.Handle());
    MSG message{};
    CHECK(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) == FALSE);
}

} // namespace

int main() {
    const Case cases[] = {
        {"CreatedHiddenAtTheScaledSize", CreatedHiddenAtTheScaledSize},
        {"TitleBarFollowsAppsUseLightTheme", TitleBarFollowsAppsUseLightTheme},
        {"DpiChangeMovesToTheSuggestedRectangle", DpiChangeMovesToTheSuggestedRectangle},
        {"MessagesReachTheEngineAndTheView", MessagesReachTheEngineAndTheView},
        {"ClosingEndsTheMessageLoop", ClosingEndsTheMessageLoop},
    };
    return RunCases(cases);
}
