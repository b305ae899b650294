#include "engine_library.h"

namespace scanvo::host {

const char* MissingEngineOperation(const ScanvoEngineApi* api) {
    if (api == nullptr)
        return "the engine table";
    if (api->version != SCANVO_ENGINE_API_VERSION || api->structSize < sizeof(ScanvoEngineApi))
        return "an engine table of this version";
    struct Operation {
        bool present;
        const char* name;
    };
    const Operation operations[] = {
        {api->createEngine != nullptr, "createEngine"},
        {api->createViewController != nullptr, "createViewController"},
        {api->viewNativeHandle != nullptr, "viewNativeHandle"},
        {api->offerWindowMessage != nullptr, "offerWindowMessage"},
        {api->setNextFrameCallback != nullptr, "setNextFrameCallback"},
        {api->forceRedraw != nullptr, "forceRedraw"},
        {api->reloadSystemFonts != nullptr, "reloadSystemFonts"},
        {api->registrarForService != nullptr, "registrarForService"},
        {api->destroyViewController != nullptr, "destroyViewController"},
        {api->outputStreamsRedirected != nullptr, "outputStreamsRedirected"},
        {api->monitorDpi != nullptr, "monitorDpi"},
        {api->showView != nullptr, "showView"},
        {api->setQuitOnClose != nullptr, "setQuitOnClose"},
        {api->runEventLoop != nullptr, "runEventLoop"},
        {api->handleRequest != nullptr, "handleRequest"},
        {api->setCloseRequestCallback != nullptr, "setCloseRequestCallback"},
    };
    for (const Operation& operation : operations) {
        if (!operation.present)
            return operation.name;
    }
    return nullptr;
}

} // namespace scanvo::host
