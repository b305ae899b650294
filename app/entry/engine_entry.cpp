// The library's one exported entry: the table of engine operations the host calls.

#include "entry/engine_api.h"
#include "entry/monitor_dpi.h"
#include "entry/output_streams.h"
#include "entry/qt_engine.h"
#include "entry/view_controller.h"

#include <cstdio>

#if defined(_WIN32)
#define SCANVO_EXPORT __declspec(dllexport)
#else
#define SCANVO_EXPORT __attribute__((visibility("default")))
#endif

// The handles the host holds are these objects.
struct ScanvoEngine {
    std::unique_ptr<scanvo::entry::QtEngine> engine;
};
struct ScanvoViewController {
    std::unique_ptr<scanvo::entry::ViewController> controller;
};

namespace {

using scanvo::entry::QtEngine;
using scanvo::entry::ViewController;

QString fromUtf8(const char* text) {
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

ScanvoEngine* createEngine(const ScanvoEngineProject* project) {
    if (project == nullptr || project->argumentCount < 0)
        return nullptr;
    std::vector<std::string> arguments;
    for (int i = 0; i < project->argumentCount; ++i)
        arguments.emplace_back(project->arguments[i] != nullptr ? project->arguments[i] : "");
    auto engine = std::make_unique<QtEngine>(fromUtf8(project->dataFolder), fromUtf8(project->assetsFolder),
                                             std::move(arguments));
    return new ScanvoEngine{std::move(engine)};
}

ScanvoViewController* createViewController(ScanvoEngine* engine, const ScanvoViewOptions* options) {
    if (engine == nullptr)
        return nullptr;
    std::unique_ptr<QtEngine> owned = std::move(engine->engine);
    delete engine;
    if (options == nullptr || options->width <= 0 || options->height <= 0)
        return nullptr;
    auto controller = std::make_unique<ViewController>(std::move(owned), *options);
    if (!controller->start()) {
        std::fprintf(stderr, "RaznuScanvo engine: the view could not be created\n");
        return nullptr;
    }
    return new ScanvoViewController{std::move(controller)};
}

void* viewNativeHandle(ScanvoViewController* view) {
    return view != nullptr ? view->controller->nativeHandle() : nullptr;
}

int offerWindowMessage(ScanvoViewController* view, void*, uint32_t message, uintptr_t wparam, intptr_t lparam,
                       intptr_t* result) {
    if (view == nullptr || result == nullptr)
        return 0;
    return view->controller->offerWindowMessage(message, wparam, lparam, result) ? 1 : 0;
}

void setNextFrameCallback(ScanvoViewController* view, ScanvoFrameCallback callback, void* userData) {
    if (view != nullptr)
        view->controller->setNextFrameCallback(callback, userData);
}

void forceRedraw(ScanvoViewController* view) {
    if (view != nullptr)
        view->controller->forceRedraw();
}

void reloadSystemFonts(ScanvoViewController* view) {
    if (view != nullptr)
        view->controller->reloadSystemFonts();
}

ScanvoRegistrar* registrarForService(ScanvoViewController* view, const char* serviceName) {
    if (view == nullptr) {
        std::fprintf(stderr, "RaznuScanvo engine: no registrar for %s: the engine is not running\n",
                     serviceName != nullptr ? serviceName : "(unnamed)");
        return nullptr;
    }
    return view->controller->registrarFor(serviceName);
}

void destroyViewController(ScanvoViewController* view) {
    delete view;
}

void outputStreamsRedirected() {
    scanvo::entry::reopenOutputStreams();
}

uint32_t monitorDpi(void* monitor) {
    return scanvo::entry::monitorDpi(monitor);
}

void showView(ScanvoViewController* view) {
    if (view != nullptr)
        view->controller->show();
}

void setQuitOnClose(ScanvoViewController* view, int quit) {
    if (view != nullptr)
        view->controller->setQuitOnClose(quit != 0);
}

int runEventLoop(ScanvoViewController* view) {
    return view != nullptr ? view->controller->runEventLoop() : 1;
}

void handleRequest(ScanvoViewController* view, int argumentCount, const char* const* arguments) {
    if (view == nullptr || argumentCount < 0 || (argumentCount > 0 && arguments == nullptr))
        return;
    QStringList list;
    for (int i = 0; i < argumentCount; ++i)
        list.append(fromUtf8(arguments[i]));
    view->controller->handleRequest(list);
}

void setCloseRequestCallback(ScanvoViewController* view, ScanvoCloseRequestCallback callback,
                             void* userData) {
    if (view != nullptr)
        view->controller->setCloseRequestCallback(callback, userData);
}

const ScanvoEngineApi engineApi{
    SCANVO_ENGINE_API_VERSION,
    sizeof(ScanvoEngineApi),
    createEngine,
    createViewController,
    viewNativeHandle,
    offerWindowMessage,
    setNextFrameCallback,
    forceRedraw,
    reloadSystemFonts,
    registrarForService,
    destroyViewController,
    outputStreamsRedirected,
    monitorDpi,
    showView,
    setQuitOnClose,
    runEventLoop,
    handleRequest,
    setCloseRequestCallback,
};

} // namespace

extern "C" SCANVO_EXPORT const ScanvoEngineApi* scanvo_engine_entry(void) {
    return &engineApi;
}
