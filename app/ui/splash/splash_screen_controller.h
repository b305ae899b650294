#pragma once

#include "core/startup/startup_fetch.h"
#include "core/startup/version_gate.h"
#include "ui/toolkit/controller.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace scanvo {

class AppContext;
class PendingTimer;
class TimerSource;

enum class ConnectionStatus { checking, retrying, ok, noInternet, serverError };

// The time and the fetch's settings the start-up checks use; tests hand in their own.
struct SplashScreenDependencies {
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    TimerSource* timers = nullptr; // null: real time
    // The fetch's settings; unset: the gateway settings of the context.
    std::function<StartupFetch::Options()> fetchOptions;
};

// The start-up checks behind the splash screen: the connection, the startup data fetch, the
// service status and version gating, then the hand-over to the main menu. It also owns the two
// ways of leaving: the splash screen's exit dialog and the main menu's press-back-twice rule.
// The splash screen and the main menu share one instance through the registry.
class SplashScreenController : public Controller {
    Q_OBJECT
    Q_PROPERTY(scanvo::ConnectionStatus connectionStatus READ connectionStatus NOTIFY stateChanged)
public:
    using Dependencies = SplashScreenDependencies;

    explicit SplashScreenController(AppContext& context, Dependencies dependencies = {});
    ~SplashScreenController() override;
    // One for a screen that needs its ways of leaving but must not run the checks again.
    static std::unique_ptr<SplashScreenController> withoutStartupChecks(AppContext& context,
                                                                        Dependencies dependencies = {});

    ConnectionStatus connectionStatus() const { return m_connectionStatus; }
    QString statusMessage() const { return m_statusMessage; }
    QString statusIcon() const { return m_statusIcon; } // a Material icon name
    std::optional<QDateTime> lastBackPressTime() const { return m_lastBackPressTime; }

    // Where the dialogs are shown and the main menu opens: the splash screen.
    void attach(QWidget* screen) { m_screen = screen; }

    void onInit() override;
    void initialize(bool isRetry = false);
    bool isConnectedToInternet() const;
    static QString getPlatformString() { return QStringLiteral("windows"); }

    // Opens the update dialog; `done` gets "get", "later", "dontshow" or "exit".
    void showUpdateDialogCustom(bool forced, std::function<void(const QString&)> done);
    void GotoMainPage(const QJsonObject& startupData);
    // Opens the exit dialog; `done` gets true when the user confirmed leaving.
    void showExitDialog(std::function<void(bool)> done);
    void handleBackPress();
    void exitApp();

    // The press-back-twice rule's hint.
    static QString exitHintTitle() { return QStringLiteral("خروج"); }
    static QString exitHintMessage() { return QStringLiteral("برای خروج دوباره دکمه بازگشت را فشار دهید"); }

signals:
    void stateChanged();

private:
    void setState(ConnectionStatus status, const QString& message = {}, const QString& icon = {});
    void serverError();
    void afterPause(const QJsonObject& answer);
    void actOnUpdate(const QString& choice, const UpdateDecision& decision, const QJsonObject& answer);
    TimerSource& timers() const;

    AppContext& m_context;
    Dependencies m_dependencies;
    ConnectionStatus m_connectionStatus = ConnectionStatus::checking;
    QString m_statusMessage;
    QString m_statusIcon = QStringLiteral("wifi_off");
    std::optional<QDateTime> m_lastBackPressTime;
    QPointer<QWidget> m_screen;
    std::unique_ptr<StartupFetch> m_fetch;
    std::unique_ptr<PendingTimer> m_pause;
    int m_attempt = 0; // an answer of an older attempt is dropped
    bool m_checksOnInit = true;
};

} // namespace scanvo
