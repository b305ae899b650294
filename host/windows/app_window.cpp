#include "app_window.h"

#include "native_services.h"
#include "request_message.h"
#include "string_conversion.h"

#include <vector>

namespace scanvo::host {

Win32WindowSeams AppWindow::EngineSeams(const ScanvoEngineApi& api) {
    Win32WindowSeams seams = Win32WindowSeams::System();
    // The scale of the window is the engine's reading of the monitor, as its view uses it.
    seams.monitorDpi = [&api](HMONITOR monitor) { return static_cast<UINT>(api.monitorDpi(monitor)); };
    return seams;
}

AppWindow::AppWindow(const EngineProject& project, const EngineLibrary& engine)
    : Win32Window(EngineSeams(engine.api()))
    , m_project(project)
    , m_api(engine.api()) {}

AppWindow::AppWindow(const EngineProject& project, const EngineLibrary& engine,
                     std::function<HRESULT(HWND, DWORD, LPCVOID, DWORD)> setWindowAttribute)
    : Win32Window([&] {
        Win32WindowSeams seams = EngineSeams(engine.api());
        seams.setWindowAttribute = std::move(setWindowAttribute);
        return seams;
    }())
    , m_project(project)
    , m_api(engine.api()) {}

AppWindow::~AppWindow() {
    OnDestroyed();
}

bool AppWindow::OnCreated() {
    const RECT frame = GetClientArea();

    const std::string dataFolder = Utf8FromWide(m_project.dataFolder);
    const std::string assetsFolder = Utf8FromWide(m_project.assetsFolder);
    std::vector<const char*> arguments;
    for (const std::string& argument : m_project.entryArguments)
        arguments.push_back(argument.c_str());
    const ScanvoEngineProject project{dataFolder.c_str(), assetsFolder.c_str(),
                                      static_cast<int>(arguments.size()), arguments.data()};
    ScanvoEngine* engine = m_api.createEngine(&project);
    if (engine == nullptr)
        return false;
    const ScanvoViewOptions options{
        frame.right - frame.left, frame.bottom - frame.top, GetHandle(), nullptr, 0, 0};
    m_controller = m_api.createViewController(engine, &options);
    if (m_controller == nullptr)
        return false;

    m_api.setCloseRequestCallback(m_controller, &AppWindow::CloseWhenAsked, this);
    RegisterNativeServices(m_api, m_controller);
    AttachContent(static_cast<HWND>(m_api.viewNativeHandle(m_controller)));
    // Visible only once the application has drawn its first frame; the redraw makes sure a
    // frame is pending even if one was drawn before the callback was in place.
    m_api.setNextFrameCallback(m_controller, &AppWindow::ShowWhenDrawn, this);
    m_api.forceRedraw(m_controller);
    return true;
}

void AppWindow::OnDestroyed() {
    if (m_controller == nullptr)
        return;
    ScanvoViewController* controller = m_controller;
    m_controller = nullptr;
    m_api.destroyViewController(controller);
}

LRESULT AppWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    if (m_controller != nullptr) {
        intptr_t result = 0;
        if (m_api.offerWindowMessage(m_controller, window, message, wparam, lparam, &result) != 0)
            return static_cast<LRESULT>(result);
    }
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        if (data == nullptr || data->dwData != RequestMessageTag)
            return FALSE;
        const DecodedRequest request =
            DecodeRequest(std::string_view(static_cast<const char*>(data->lpData), data->cbData));
        if (!request.valid || m_controller == nullptr)
            return FALSE;
        HandleRequest(request.arguments);
        return TRUE;
    }
    if (message == WM_FONTCHANGE && m_controller != nullptr)
        m_api.reloadSystemFonts(m_controller);
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}

void AppWindow::HandleRequest(const std::vector<std::string>& arguments) {
    if (m_controller == nullptr)
        return;
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    m_api.handleRequest(m_controller, static_cast<int>(pointers.size()), pointers.data());
}

void AppWindow::ShowWhenDrawn(void* window) {
    auto* self = static_cast<AppWindow*>(window);
    if (self->GetHandle() != nullptr)
        ShowWindow(self->GetHandle(), SW_SHOWNORMAL);
}

void AppWindow::CloseWhenAsked(void* window) {
    // The engine asks from inside its own event handling: the window closes on the next turn
    // of the message loop, which then ends (quit on close), with the engine released first.
    auto* self = static_cast<AppWindow*>(window);
    if (self->GetHandle() != nullptr)
        PostMessageW(self->GetHandle(), WM_CLOSE, 0, 0);
}

} // namespace scanvo::host
