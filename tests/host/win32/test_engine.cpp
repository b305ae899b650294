#include "test_engine.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

struct ScanvoEngine {};
struct ScanvoRegistrar {};
struct ScanvoViewController {
    HWND view = nullptr;
    std::vector<std::pair<ScanvoFrameCallback, void*>> frameCallbacks;
    ScanvoCloseRequestCallback closeRequest = nullptr;
    void* closeRequestData = nullptr;
    ScanvoRegistrar registrar;
};

namespace scanvo::test {

namespace {

constexpr UINT DrawFrameMessage = WM_APP + 1;
constexpr const wchar_t* ViewClassName = L"ScanvoTestEngineView";
unsigned g_dpi = 0;

void Log(const char* event, const std::string& detail = {}) {
    char path[MAX_PATH];
    if (GetEnvironmentVariableA("SCANVO_TEST_ENGINE_LOG", path, MAX_PATH) == 0)
        return;
    if (FILE* file = std::fopen(path, "ab")) {
        std::fprintf(file, "%lu\t%s\t%s\n", GetCurrentProcessId(), event, detail.c_str());
        std::fclose(file);
    }
}

LRESULT CALLBACK ViewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == DrawFrameMessage) {
        auto* controller = reinterpret_cast<ScanvoViewController*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        ++TestEngineState().frames;
        Log("frame");
        auto callbacks = std::move(controller->frameCallbacks);
        controller->frameCallbacks.clear();
        for (const auto& [callback, userData] : callbacks)
            callback(userData);
        // Like the application leaving from a click: the engine asks the host to close from
        // inside its own message handling, and goes on handling messages until it is destroyed.
        if (GetEnvironmentVariableA("SCANVO_TEST_ENGINE_CLOSE_AFTER_FRAME", nullptr, 0) > 0 &&
            controller->closeRequest != nullptr) {
            Log("close-requested");
            controller->closeRequest(controller->closeRequestData);
        }
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

ScanvoEngine* CreateEngine(const ScanvoEngineProject* project) {
    TestEngineRecord& state = TestEngineState();
    state = TestEngineRecord();
    std::string joined;
    for (int i = 0; i < project->argumentCount; ++i) {
        state.arguments.emplace_back(project->arguments[i]);
        if (i > 0)
            joined += '\x1f';
        joined += project->arguments[i];
    }
    Log("engine", joined);
    return new ScanvoEngine;
}

ScanvoViewController* CreateViewController(ScanvoEngine* engine, const ScanvoViewOptions* options) {
    delete engine;
    static const bool registered = [] {
        WNDCLASSW viewClass{};
        viewClass.lpfnWndProc = ViewProcedure;
        viewClass.hInstance = GetModuleHandleW(nullptr);
        viewClass.lpszClassName = ViewClassName;
        return RegisterClassW(&viewClass) != 0;
    }();
    if (!registered || options->parentWindow == nullptr)
        return nullptr;
    auto* controller = new ScanvoViewController;
    controller->view = CreateWindowExW(0, ViewClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, options->width,
                                       options->height, static_cast<HWND>(options->parentWindow), nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(controller->view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(controller));
    TestEngineRecord& state = TestEngineState();
    state.viewWidth = options->width;
    state.viewHeight = options->height;
    state.view = controller->view;
    Log("view", std::to_string(options->width) + "x" + std::to_string(options->height));
    return controller;
}

void* ViewNativeHandle(ScanvoViewController* controller) {
    return controller->view;
}

int OfferWindowMessage(ScanvoViewController*, void*, uint32_t message, uintptr_t, intptr_t,
                       intptr_t* result) {
    if (message != ClaimedMessage)
        return 0;
    *result = ClaimedMessageResult;
    return 1;
}

void SetNextFrameCallback(ScanvoViewController* controller, ScanvoFrameCallback callback, void* userData) {
    controller->frameCallbacks.emplace_back(callback, userData);
}

void ForceRedraw(ScanvoViewController* controller) {
    PostMessageW(controller->view, DrawFrameMessage, 0, 0);
}

void ReloadSystemFonts(ScanvoViewController*) {
    ++TestEngineState().fontReloads;
    Log("fonts");
}

ScanvoRegistrar* RegistrarForService(ScanvoViewController* controller, const char* name) {
    TestEngineState().services.emplace_back(name);
    Log("registrar", name);
    return &controller->registrar;
}

void DestroyViewController(ScanvoViewController* controller) {
    if (IsWindow(controller->view))
        DestroyWindow(controller->view);
    ++TestEngineState().destroyed;
    Log("destroyed");
    delete controller;
}

void OutputStreamsRedirected() {
    Log("streams");
}

uint32_t MonitorDpi(void*) {
    if (g_dpi != 0)
        return g_dpi;
    char value[16];
    if (GetEnvironmentVariableA("SCANVO_TEST_ENGINE_DPI", value, sizeof(value)) > 0)
        return static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
    return 96;
}

void ShowView(ScanvoViewController* controller) {
    ShowWindow(GetAncestor(controller->view, GA_ROOT), SW_SHOWNORMAL);
}

void SetQuitOnClose(ScanvoViewController*, int) {}

int RunEventLoop(ScanvoViewController*) {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

void HandleRequest(ScanvoViewController*, int argumentCount, const char* const* arguments) {
    std::string joined;
    for (int i = 0; i < argumentCount; ++i) {
        if (i > 0)
            joined += '\x1f';
        joined += arguments[i];
    }
    TestEngineState().requests.push_back(joined);
    Log("request", joined);
}

void SetCloseRequestCallback(ScanvoViewController* controller, ScanvoCloseRequestCallback callback,
                             void* userData) {
    controller->closeRequest = callback;
    controller->closeRequestData = userData;
    Log("close-callback");
}

const ScanvoEngineApi Api{
    SCANVO_ENGINE_API_VERSION,
    sizeof(ScanvoEngineApi),
    CreateEngine,
    CreateViewController,
    ViewNativeHandle,
    OfferWindowMessage,
    SetNextFrameCallback,
    ForceRedraw,
    ReloadSystemFonts,
    RegistrarForService,
    DestroyViewController,
    OutputStreamsRedirected,
    MonitorDpi,
    ShowView,
    SetQuitOnClose,
    RunEventLoop,
    HandleRequest,
    SetCloseRequestCallback,
};

} // namespace

const ScanvoEngineApi* TestEngineApi() {
    return &Api;
}

TestEngineRecord& TestEngineState() {
    static TestEngineRecord state;
    return state;
}

void SetTestEngineDpi(unsigned dpi) {
    g_dpi = dpi;
}

} // namespace scanvo::test

#ifdef SCANVO_TEST_ENGINE_DLL
extern "C" __declspec(dllexport) const ScanvoEngineApi* scanvo_engine_entry(void) {
    return scanvo::test::TestEngineApi();
}
#endif
