#pragma once

// The one entry point of the application library and the C table of engine operations it
// gives. The host program (RaznuScanvo) includes this file and nothing else of the library:
// it is plain C so that a host built by another compiler (MinGW-w64, MSVC) can use it.
//
// Texts are UTF-8 and zero-terminated. Sizes are physical pixels when the host has a native
// window of its own (Windows) and logical units when the engine makes the window (Linux).

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SCANVO_ENGINE_API_VERSION 2
#define SCANVO_ENGINE_ENTRY_SYMBOL "scanvo_engine_entry"

typedef struct ScanvoEngine ScanvoEngine;
typedef struct ScanvoViewController ScanvoViewController;
typedef struct ScanvoRegistrar ScanvoRegistrar;

typedef struct ScanvoEngineProject {
    const char* dataFolder;
    const char* assetsFolder;
    int argumentCount;
    const char* const* arguments; // the entry arguments, without the program name
} ScanvoEngineProject;

typedef struct ScanvoViewOptions {
    int width;
    int height;
    // The native window the view becomes a child of (an HWND on Windows). Null: the engine
    // makes a top-level window of its own, hidden, with the title and origin below.
    void* parentWindow;
    const char* title;
    int x;
    int y;
} ScanvoViewOptions;

typedef void (*ScanvoFrameCallback)(void* userData);
typedef void (*ScanvoCloseRequestCallback)(void* userData);

typedef struct ScanvoEngineApi {
    uint32_t version;    // SCANVO_ENGINE_API_VERSION
    uint32_t structSize; // sizeof(ScanvoEngineApi) of the library, for later additions

    // 1. An engine for the project, or null.
    ScanvoEngine* (*createEngine)(const ScanvoEngineProject* project);
    // 2. A view controller that takes over the engine and runs the application in its view;
    //    null when the view cannot be made (the engine is destroyed then).
    ScanvoViewController* (*createViewController)(ScanvoEngine* engine, const ScanvoViewOptions* options);
    // 3. The native window of the view (HWND on Windows, X11 window id on Linux).
    void* (*viewNativeHandle)(ScanvoViewController* controller);
    // 4. Offers a top-level window message; non-zero when handled, with *result set.
    int (*offerWindowMessage)(ScanvoViewController* controller, void* window, uint32_t message,
                              uintptr_t wparam, intptr_t lparam, intptr_t* result);
    // 5. Runs `callback` once, after the next frame of the view has been drawn.
    void (*setNextFrameCallback)(ScanvoViewController* controller, ScanvoFrameCallback callback,
                                 void* userData);
    // 6. Makes a frame pending even when nothing changed.
    void (*forceRedraw)(ScanvoViewController* controller);
    // 7. Reloads the system fonts (after WM_FONTCHANGE).
    void (*reloadSystemFonts)(ScanvoViewController* controller);
    // 8. The registrar of a native platform service, by name; asking for it attaches the
    //    service's native part. Null (and a line on standard error) when the engine is not
    //    running or knows no such service.
    ScanvoRegistrar* (*registrarForService)(ScanvoViewController* controller, const char* serviceName);
    // 9. Destroys the view controller and its engine.
    void (*destroyViewController)(ScanvoViewController* controller);
    // 10. The process's standard output and error were reopened (a new console).
    void (*outputStreamsRedirected)(void);
    // 11. The DPI of a monitor (an HMONITOR on Windows); 96 when unknown.
    uint32_t (*monitorDpi)(void* monitor);

    // For hosts without a native window of their own (Linux), whose window the engine makes:
    // show it, end the event loop when it closes, and run the event loop until then.
    void (*showView)(ScanvoViewController* controller);
    void (*setQuitOnClose)(ScanvoViewController* controller, int quit);
    int (*runEventLoop)(ScanvoViewController* controller);

    // 15. A later start of the program handed its entry arguments (as for createEngine) to
    //     this running copy and ended. Callable from any thread; the engine brings its window
    //     to the front and acts on the arguments on its own thread.
    void (*handleRequest)(ScanvoViewController* controller, int argumentCount, const char* const* arguments);

    // For hosts that run the message loop themselves (Windows): how the engine asks the host
    // to close. When the application leaves (the exit dialog, the second back press, a forced
    // update), the engine first writes what the stores still hold, then calls `callback`
    // once; the host ends its message loop and the process with exit code 0. Without a
    // callback the engine leaves its own event loop (runEventLoop) instead.
    void (*setCloseRequestCallback)(ScanvoViewController* controller, ScanvoCloseRequestCallback callback,
                                    void* userData);
} ScanvoEngineApi;

typedef const ScanvoEngineApi* (*ScanvoEngineEntry)(void);

// The native platform services a host registers with a running engine, in this order.
#define SCANVO_NATIVE_SERVICE_COUNT 8
static const char* const ScanvoNativeServiceNames[SCANVO_NATIVE_SERVICE_COUNT] = {
    "connectivity_monitor", "file_selector", "push_messaging", "secure_storage",
    "screen_query",         "share_sheet",   "url_launcher",   "window_manager",
};

#ifdef __cplusplus
}
#endif
