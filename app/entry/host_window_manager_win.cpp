#include "entry/host_window_manager.h"

#include <QWidget>

#include <windows.h>

namespace scanvo::entry {

namespace {

UINT dpiOf(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = getDpiForWindow != nullptr ? getDpiForWindow(window) : 0;
    return dpi != 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

// The outer size of `window` whose client area is `size` logical units.
SIZE outerSize(HWND window, const QSize& size) {
    const UINT dpi = dpiOf(window);
    RECT frame{0, 0, MulDiv(size.width(), int(dpi), 96), MulDiv(size.height(), int(dpi), 96)};
    AdjustWindowRectEx(&frame, DWORD(GetWindowLongW(window, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongW(window, GWL_EXSTYLE)));
    return {frame.right - frame.left, frame.bottom - frame.top};
}

class Win32HostWindowManager : public HostWindowManager {
public:
    explicit Win32HostWindowManager(HWND host)
        : m_host(host) {}

    void apply(QWidget*, const WindowOptions& options) override {
        // The host's frame is the normal title bar already; it is never full screen.
        if (IsZoomed(m_host) || IsIconic(m_host))
            ShowWindow(m_host, SW_RESTORE);
        RECT current{};
        GetWindowRect(m_host, &current);
        SIZE size{current.right - current.left, current.bottom - current.top};
        if (options.size.isValid())
            size = outerSize(m_host, options.size);
        POINT origin{current.left, current.top};
        if (options.centre) {
            MONITORINFO monitor{sizeof(monitor)};
            GetMonitorInfoW(MonitorFromWindow(m_host, MONITOR_DEFAULTTONEAREST), &monitor);
            const RECT& work = monitor.rcWork;
            origin = {work.left + (work.right - work.left - size.cx) / 2,
                      work.top + (work.bottom - work.top - size.cy) / 2};
        }
        SetWindowPos(m_host, nullptr, origin.x, origin.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        m_minimumSize = options.minimumSize;
        // The background is the view's to paint. Shown in the task bar unless asked otherwise.
        LONG exStyle = GetWindowLongW(m_host, GWL_EXSTYLE);
        exStyle = options.showInTaskBar ? (exStyle & ~WS_EX_TOOLWINDOW) : (exStyle | WS_EX_TOOLWINDOW);
        SetWindowLongW(m_host, GWL_EXSTYLE, exStyle);
    }

    void showAndFocus(QWidget* view) override {
        ShowWindow(m_host, SW_SHOWNORMAL);
        SetForegroundWindow(m_host);
        if (view != nullptr)
            SetFocus(reinterpret_cast<HWND>(view->winId()));
    }

    void hide(QWidget*) override { ShowWindow(m_host, SW_HIDE); }

    bool handleMessage(std::uint32_t message, std::uintptr_t, std::intptr_t lparam,
                       std::intptr_t* result) override {
        if (message != WM_GETMINMAXINFO || !m_minimumSize.isValid())
            return false;
        auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
        const SIZE minimum = outerSize(m_host, m_minimumSize);
        limits->ptMinTrackSize = {minimum.cx, minimum.cy};
        *result = 0;
        return true;
    }

private:
    HWND m_host;
    QSize m_minimumSize;
};

} // namespace

std::shared_ptr<HostWindowManager> makeHostWindowManager(void* hostWindow) {
    return hostWindow != nullptr ? std::make_shared<Win32HostWindowManager>(static_cast<HWND>(hostWindow))
                                 : nullptr;
}

} // namespace scanvo::entry
