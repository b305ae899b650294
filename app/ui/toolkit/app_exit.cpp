#include "ui/toolkit/app_exit.h"

#include "platform/platform_services.h"
#include "platform/preferences.h"
#include "platform/secure_storage.h"

#include <QCoreApplication>

namespace scanvo {

namespace {
std::function<void(int)>& testHandler() {
    static std::function<void(int)> handler;
    return handler;
}

std::function<void()>& exitRoute() {
    static std::function<void()> route;
    return route;
}
} // namespace

void setExitRoute(std::function<void()> route) {
    exitRoute() = std::move(route);
}

void setExitHandlerForTesting(std::function<void(int)> handler) {
    testHandler() = std::move(handler);
}

void exitApplication(int code) {
    if (testHandler()) {
        testHandler()(code);
        return;
    }
    PlatformServices& services = PlatformServices::instance();
    services.secureStorage().flush();
    services.preferences().flush();
    if (exitRoute())
        exitRoute()();
    else
        QCoreApplication::exit(code);
}

} // namespace scanvo
