#include "win32_window.h"

#include "string_conversion.h"

#include <dwmapi.h>

namespace scanvo::host {

namespace {

constexpr const wchar_t* MainWindowClassName = L"RaznuScanvo.MainWindow";
constexpr WORD AppIconId = 101;
constexpr DWORD DwmUseImmersiveDarkMode = 20; // DWMWA_USE_IMMERSIVE_DARK_MODE
constexpr const wchar_t* PersonalizeKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

int g_liveWindows = 0;
bool g_classRegistered = false;

int Scale(int source, double factor) {
    return static_cast<int>(source * factor);
}

UINT SystemMonitorDpi(HMONITOR monitor) {
    // GetDpiForMonitor is in shcore.dll from Windows 8.1 on.
    using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto getDpiForMonitor = [] {
        HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return shcore != nullptr ? reinterpret_cast<GetDpiForMonitorFunction>(
                                       reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                                 : nullptr;
    }();
    UINT x = USER_DEFAULT_SCREEN_DPI, y = USER_DEFAULT_SCREEN_DPI;
    if (getDpiForMonitor != nullptr && SUCCEEDED(getDpiForMonitor(monitor, 0 /* effective */, &x, &y)))
        return x;
    return USER_DEFAULT_SCREEN_DPI;
}

// Non-client DPI scaling exists from Windows 10 1607 on; looked up so that older systems run.
void EnableNonClientDpiScalingIfAvailable(HWND window) {
    HMODULE user32 = GetModuleHandleW(L"User32.dll");
    if (user32 == nullptr)
        return;
    using EnableNonClientDpiScalingFunction = BOOL(WINAPI*)(HWND);
    const auto enable = reinterpret_cast<EnableNonClientDpiScalingFunction>(
        reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable != nullptr)
        enable(window);
}

void RegisterWindowClassOnce(WNDPROC procedure) {
    if (g_classRegistered)
        return;
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(AppIconId));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = nullptr;
    windowClass.lpszClassName = MainWindowClassName;
    g_classRegistered = RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void UnregisterWindowClass() {
    if (!g_classRegistered)
        return;
    // Fails while a window of the class is still being destroyed; the outer Destroy() that
    // started it tries again once the window is gone.
    if (UnregisterClassW(MainWindowClassName, GetModuleHandleW(nullptr)))
        g_classRegistered = false;
}

} // namespace

Win32WindowSeams Win32WindowSeams::System() {
    return {SystemMonitorDpi, [](HWND window, DWORD attribute, LPCVOID value, DWORD size) {
                return DwmSetWindowAttribute(window, attribute, value, size);
            }};
}

Win32Window::Win32Window(Win32WindowSeams seams)
    : m_seams(std::move(seams)) {
    ++g_liveWindows;
}

Win32Window::~Win32Window() {
    --g_liveWindows;
    Destroy();
}

const wchar_t* Win32Window::ClassName() {
    return MainWindowClassName;
}

bool Win32Window::Create(const std::string& title, Point origin, Size size) {
    return Create(WideFromUtf8(title), origin, size);
}

bool Win32Window::Create(const std::wstring& title, Point origin, Size size) {
    Destroy();
    m_created = false;
    RegisterWindowClassOnce(&Win32Window::WndProc);

    const POINT target{origin.x, origin.y};
    HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    const UINT dpi = m_seams.monitorDpi ? m_seams.monitorDpi(monitor) : USER_DEFAULT_SCREEN_DPI;
    const double scale = dpi / 96.0;

    // Hidden: no WS_VISIBLE. The creation parameter is this object (see WndProc).
    HWND window =
        CreateWindowExW(0, MainWindowClassName, title.c_str(), WS_OVERLAPPEDWINDOW, Scale(origin.x, scale),
                        Scale(origin.y, scale), Scale(size.width, scale), Scale(size.height, scale), nullptr,
                        nullptr, GetModuleHandleW(nullptr), this);
    if (window == nullptr)
        return false;

    m_created = true;
    UpdateTitleBarTheme(window);
    return OnCreated();
}

void Win32Window::Destroy() {
    OnDestroyed();
    if (m_window != nullptr) {
        HWND window = m_window;
        m_window = nullptr;
        DestroyWindow(window);
    }
    if (g_liveWindows == 0)
        UnregisterWindowClass();
}

void Win32Window::AttachContent(HWND content) {
    m_child = content;
    SetParent(content, m_window);
    const RECT frame = GetClientArea();
    MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    SetFocus(m_child);
}

void Win32Window::SetQuitOnClose(bool quitOnClose) {
    m_quitOnClose = quitOnClose;
    // Closed already (shown and closed while the engine started, in a nested message loop):
    // the loop that is about to run must end at once.
    if (quitOnClose && m_created && m_window == nullptr)
        PostQuitMessage(0);
}

RECT Win32Window::GetClientArea() const {
    RECT frame{};
    GetClientRect(m_window, &frame);
    return frame;
}

LRESULT CALLBACK Win32Window::WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        auto* self = static_cast<Win32Window*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        EnableNonClientDpiScalingIfAvailable(window);
        self->m_window = window;
    } else if (Win32Window* self = FromHandle(window)) {
        return self->HandleMessage(window, message, wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

Win32Window* Win32Window::FromHandle(HWND window) {
    return reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    switch (message) {
    case WM_DESTROY:
        m_window = nullptr;
        Destroy();
        if (m_quitOnClose)
            PostQuitMessage(0);
        return 0;

    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }

    case WM_SIZE: {
        const RECT frame = GetClientArea();
        if (m_child != nullptr)
            MoveWindow(m_child, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                       TRUE);
        return 0;
    }

    case WM_ACTIVATE:
        if (m_child != nullptr)
            SetFocus(m_child);
        return 0;

    case WM_DWMCOLORIZATIONCOLORCHANGED:
        UpdateTitleBarTheme(window);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void Win32Window::UpdateTitleBarTheme(HWND window) {
    DWORD lightTheme = 0;
    DWORD size = sizeof(lightTheme);
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, PersonalizeKey, L"AppsUseLightTheme",
                                        RRF_RT_REG_DWORD, nullptr, &lightTheme, &size);
    if (status != ERROR_SUCCESS)
        return; // the system default stays
    const BOOL dark = lightTheme == 0 ? TRUE : FALSE;
    if (m_seams.setWindowAttribute)
        m_seams.setWindowAttribute(window, DwmUseImmersiveDarkMode, &dark, sizeof(dark));
}

} // namespace scanvo::host
