#pragma once

#include "core/records/notification_database.h"
#include "core/records/ocr_database.h"
#include "core/session/session_globals.h"
#include "core/session/session_store.h"
#include "core/settings/settings.h"

#include <QString>

#include <functional>

namespace scanvo {

class PlatformServices;

// What the screens and controllers of one run share: the platform services, the two record
// stores, the build's settings and the session values. The composition root makes one for the
// run and hands it on through constructors; a test makes its own, with the services of its
// choosing. It outlives every screen and controller that holds it.
class AppContext {
public:
    AppContext(PlatformServices& platform, Settings settings);
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    PlatformServices& platform() const { return m_platform; }
    const Settings& settings() const { return m_settings; }
    // Tests point the settings at a gateway started after the context.
    void setSettings(Settings settings) { m_settings = std::move(settings); }
    OcrDatabase& ocrDatabase() { return m_ocrDatabase; }
    NotificationDatabase& notificationDatabase() { return m_notificationDatabase; }
    SessionStore& session() { return m_session; }
    const SessionStore& session() const { return m_session; }
    SessionGlobals& globals() { return m_globals; }
    const SessionGlobals& globals() const { return m_globals; }

    // The installation identifier in the encrypted store, "NONE" until a start-up has stored
    // one; and the run's gateway token, empty until the start-up fetch gave one.
    QString installationId() const;
    QString userToken() const;

    // Ends the program with `code` once what the stores still hold is on disk: the encrypted
    // store and the preferences are flushed (the record stores flush every change as it is
    // made), then the exit route is taken, so the host shuts down in order.
    void exitApplication(int code = 0);
    // How the run ends once the stores are written: by default Qt's event loop is left with
    // the code; under a host that runs the message loop itself the host is asked to close.
    // An empty route restores the default.
    void setExitRoute(std::function<void(int code)> route) { m_exitRoute = std::move(route); }

private:
    PlatformServices& m_platform;
    Settings m_settings;
    OcrDatabase m_ocrDatabase;
    NotificationDatabase m_notificationDatabase;
    SessionStore m_session;
    SessionGlobals m_globals;
    std::function<void(int)> m_exitRoute;
};

} // namespace scanvo
