#pragma once

#include "main_window.h"

#include <windows.h>

#include <functional>
#include <string>

namespace scanvo::host {

// What a Win32Window asks of the system beyond creating windows, replaceable so that a test
// can see it: the DPI of a monitor and the DWM attribute call (a stub on some systems).
struct Win32WindowSeams {
    std::function<UINT(HMONITOR)> monitorDpi;
    std::function<HRESULT(HWND, DWORD, LPCVOID, DWORD)> setWindowAttribute;

    static Win32WindowSeams System();
};

// A generic top-level window: the window class, the window procedure, the messages every
// window of the program handles, and one child content window filling its client area.
class Win32Window : public MainWindow {
public:
    explicit Win32Window(Win32WindowSeams seams = Win32WindowSeams::System());
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the window, hidden, at `origin` with `size` in logical units scaled by the
    // monitor nearest to `origin`, and gives the result of OnCreated().
    bool Create(const std::string& title, Point origin, Size size) override;
    bool Create(const std::wstring& title, Point origin, Size size);

    // Runs OnDestroyed(), destroys the window and, when no Win32Window is left, unregisters
    // the window class.
    void Destroy();

    void AttachContent(HWND content);
    void SetQuitOnClose(bool quitOnClose) override;

    HWND GetHandle() const { return m_window; }
    RECT GetClientArea() const;

    static const wchar_t* ClassName();

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    virtual bool OnCreated() { return true; }
    virtual void OnDestroyed() {}

private:
    static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    static Win32Window* FromHandle(HWND window);
    void UpdateTitleBarTheme(HWND window);

    Win32WindowSeams m_seams;
    HWND m_window = nullptr;
    HWND m_child = nullptr;
    bool m_quitOnClose = false;
    bool m_created = false; // a window was made by the last Create()
};

} // namespace scanvo::host
