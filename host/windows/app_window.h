#pragma once

#include "engine_library.h"
#include "host_types.h"
#include "win32_window.h"

#include <string>
#include <vector>

namespace scanvo::host {

// The main window: runs the engine in a view that fills it, and shows itself when the
// application has drawn its first frame. Owns the view controller (and with it the engine).
class AppWindow : public Win32Window {
public:
    AppWindow(const EngineProject& project, const EngineLibrary& engine);
    // For tests: the DWM call goes to `setWindowAttribute`.
    AppWindow(const EngineProject& project, const EngineLibrary& engine,
              std::function<HRESULT(HWND, DWORD, LPCVOID, DWORD)> setWindowAttribute);
    ~AppWindow() override;

    // The tag of a later copy's request (WM_COPYDATA) among the window's copy-data messages.
    static constexpr ULONG_PTR RequestMessageTag = 0x52534351; // "RSCQ"

    void HandleRequest(const std::vector<std::string>& arguments) override;

protected:
    bool OnCreated() override;
    void OnDestroyed() override;
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;

private:
    static Win32WindowSeams EngineSeams(const ScanvoEngineApi& api);
    static void ShowWhenDrawn(void* window);
    static void CloseWhenAsked(void* window);

    const EngineProject& m_project;
    const ScanvoEngineApi& m_api;
    ScanvoViewController* m_controller = nullptr;
};

} // namespace scanvo::host
