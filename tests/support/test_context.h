#pragma once

#include "core/context/app_context.h"
#include "core/settings/settings.h"
#include "platform/platform_services.h"

namespace scanvo::test {

// A test's own run: platform services holding only what the test registers, and an
// application context on them with `settings`.
struct TestContext {
    explicit TestContext(Settings settings = {})
        : app(platform, std::move(settings)) {}
    TestContext(const TestContext&) = delete;
    TestContext& operator=(const TestContext&) = delete;

    PlatformServices platform;
    AppContext app;
};

} // namespace scanvo::test
