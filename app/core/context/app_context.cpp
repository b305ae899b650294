#include "core/context/app_context.h"

#include "core/session/session_keys.h"
#include "platform/platform_services.h"
#include "platform/preferences.h"
#include "platform/secure_storage.h"

#include <QCoreApplication>

namespace scanvo {

AppContext::AppContext(PlatformServices& platform, Settings settings)
    : m_platform(platform)
    , m_settings(std::move(settings))
    , m_ocrDatabase(platform)
    , m_notificationDatabase(platform) {}

QString AppContext::installationId() const {
    return m_platform.secureStorage().read(keys::secure::UUID).value_or(QStringLiteral("NONE"));
}

QString AppContext::userToken() const {
    return m_session.get<QString>(keys::session::Token).value_or(QString());
}

void AppContext::exitApplication(int code) {
    m_platform.secureStorage().flush();
    m_platform.preferences().flush();
    if (m_exitRoute)
        m_exitRoute(code);
    else
        QCoreApplication::exit(code);
}

} // namespace scanvo
