#pragma once

#include "core/startup/startup_fetch.h"
#include "platform/ini_preferences.h"

#include "core/capture/capture_test_support.h"
#include "support/gateway_process.h"

#include <QFile>
#include <QtTest/QtTest>

#include <optional>

namespace scanvo::test {

// Points the environment at a running scanvo-gateway and runs the startup fetch against it,
// as the splash screen does: the installation identifier, the run's values and the globals
// are stored, and the startup data comes back.
inline std::optional<QJsonObject> fetchStartupData(GatewayEnvironment& env, GatewayProcess& gateway,
                                                   QObject* context) {
    env.platform().setPreferences(
        std::make_shared<IniPreferences>(env.dir.filePath(QStringLiteral("preferences.ini"))));
    env.settings.gatewayOrigin = gateway.origin();
    env.settings.signingKey = QString::fromLatin1(gateway.signingKey());
    env.settings.clientToken = QString::fromLatin1(gateway.clientToken());
    env.app().setSettings(env.settings);
    // The shipped environment asset is a build product of its own; a small one stands in.
    const QString environment = env.dir.filePath(QStringLiteral(".env"));
    QFile file(environment);
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    file.write("APP_NAME=scanvo\n");
    file.close();
    StartupFetch fetch(env.app(), {.gateway = env.config(), .environmentFile = environment});
    std::optional<Result<QJsonObject>> answer;
    fetch.run(context, [&](Result<QJsonObject> r) { answer = std::move(r); });
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, 30000) || !answer->ok())
        return std::nullopt;
    return answer->value();
}

} // namespace scanvo::test
