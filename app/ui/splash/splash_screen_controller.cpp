#include "ui/splash/splash_screen_controller.h"

#include "core/context/app_context.h"
#include "core/session/session_keys.h"
#include "platform/connectivity_monitor.h"
#include "platform/diagnostics.h"
#include "platform/platform_services.h"
#include "platform/preferences.h"
#include "platform/url_launcher.h"
#include "ui/notifications/notification_controller.h"
#include "ui/splash/main_page_factory.h"
#include "ui/splash/update_dialog.h"
#include "ui/toolkit/app_dialog.h"
#include "ui/toolkit/controller_registry.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/notices.h"
#include "ui/toolkit/timer_source.h"

namespace scanvo {

namespace {

TimerSource& realTime() {
    static QtTimerSource timers;
    return timers;
}

const QString kServerErrorMessage = QStringLiteral(
    "در صورت اتصال به اینترنت و خاموش بودن VPN، مشکل از سرور است. چند دقیقه بعد دوباره تلاش کنید.");
const QString kMaintenanceMessage =
    QStringLiteral("سرور در حال بروزرسانی می باشد. لطفا دقایقی دیگر مراجعه فرمایید.");

} // namespace

SplashScreenController::SplashScreenController(AppContext& context, Dependencies dependencies)
    : m_context(context)
    , m_dependencies(std::move(dependencies)) {}

SplashScreenController::~SplashScreenController() = default;

TimerSource& SplashScreenController::timers() const {
    return m_dependencies.timers ? *m_dependencies.timers : realTime();
}

std::unique_ptr<SplashScreenController>
SplashScreenController::withoutStartupChecks(AppContext& context, Dependencies dependencies) {
    auto controller = std::make_unique<SplashScreenController>(context, std::move(dependencies));
    controller->m_checksOnInit = false;
    return controller;
}

void SplashScreenController::onInit() {
    if (m_checksOnInit)
        initialize();
}

void SplashScreenController::setState(ConnectionStatus status, const QString& message, const QString& icon) {
    m_connectionStatus = status;
    if (!message.isEmpty())
        m_statusMessage = message;
    if (!icon.isEmpty())
        m_statusIcon = icon;
    emit stateChanged();
}

void SplashScreenController::serverError() {
    setState(ConnectionStatus::serverError, kServerErrorMessage, QStringLiteral("power_settings_new"));
}

bool SplashScreenController::isConnectedToInternet() const {
    return m_context.platform().connectivity().current() != ConnectionType::None;
}

void SplashScreenController::initialize(bool isRetry) {
    const int attempt = ++m_attempt;
    m_pause.reset();
    setState(isRetry ? ConnectionStatus::retrying : ConnectionStatus::checking);

    StartupFetch::Options options;
    if (m_dependencies.fetchOptions)
        options = m_dependencies.fetchOptions();
    else
        options.gateway = GatewayConfig::fromSettings(m_context.settings());
    // The monitor knows the machine's links only: a gateway on this machine needs none, and any
    // other is asked all the same; no link is blamed only when that request gets no answer.
    const bool offline = !isConnectedToInternet() && !isLoopbackHost(QUrl(options.gateway.origin).host());
    const auto noInternet = [this] {
        setState(ConnectionStatus::noInternet, QStringLiteral("عدم اتصال به اینترنت"),
                 QStringLiteral("wifi_off"));
    };
    options.newsTakenIn = [] {
        if (auto* notifications = ControllerRegistry::instance().find<NotificationController>())
            notifications->refresh();
    };
    m_fetch = std::make_unique<StartupFetch>(m_context, std::move(options));
    m_fetch->run(this, [this, attempt, offline, noInternet](Result<QJsonObject> fetched) {
        if (attempt != m_attempt)
            return;
        if (!fetched.ok()) {
            if (offline)
                noInternet();
            else
                serverError();
            return;
        }
        const QJsonObject answer = fetched.value();
        if (answer.value(QStringLiteral("Status")) != QJsonValue(QStringLiteral("Active"))) {
            setState(ConnectionStatus::serverError, kMaintenanceMessage, QStringLiteral("autorenew"));
            return;
        }
        setState(ConnectionStatus::ok);
        m_pause = timers().start(std::chrono::seconds(3), [this, answer] { afterPause(answer); });
    });
}

void SplashScreenController::afterPause(const QJsonObject& answer) {
    const std::optional<UpdateDecision> decision = decideUpdate(answer, keys::appVersionNumber);
    if (!decision) {
        // Version fields that cannot be read, or an update offered without a web address: the
        // answer cannot be acted on, so it counts as no usable answer.
        writeDiagnostic(QStringLiteral("startup: the answer's version fields or update link are unusable"));
        serverError();
        return;
    }
    const auto act = [this, decision = *decision, answer](const QString& choice) {
        actOnUpdate(choice, decision, answer);
    };
    switch (decision->kind) {
    case UpdateDecision::Kind::Forced:
        showUpdateDialogCustom(true, act);
        return;
    case UpdateDecision::Kind::Optional:
        if (!m_context.platform().preferences().readBool(
                keys::prefs::doNotShowUpdateDialogFor(decision->lastVersion))) {
            showUpdateDialogCustom(false, act);
            return;
        }
        break;
    case UpdateDecision::Kind::None:
        break;
    }
    GotoMainPage(answer);
}

void SplashScreenController::actOnUpdate(const QString& choice, const UpdateDecision& decision,
                                         const QJsonObject& answer) {
    if (choice == QStringLiteral("get")) {
        // The link comes from the gateway: only an http or https address is opened. When
        // nothing opened it, the program stays and asks again.
        if (launchWebAddress(m_context.platform().urlLauncher(), decision.updateLink,
                             LaunchMode::ExternalApplication)) {
            exitApp();
            return;
        }
        Notice notice;
        notice.message = QStringLiteral("برنامه مورد نظر یافت نشد.");
        notice.background = Notice::errorColour();
        Notices::instance().show(notice);
        showUpdateDialogCustom(
            decision.kind == UpdateDecision::Kind::Forced,
            [this, decision, answer](const QString& again) { actOnUpdate(again, decision, answer); });
    } else if (choice == QStringLiteral("later")) {
        GotoMainPage(answer);
    } else if (choice == QStringLiteral("dontshow")) {
        if (!m_context.platform().preferences().writeBool(
                keys::prefs::doNotShowUpdateDialogFor(decision.lastVersion), true))
            writeDiagnostic(QStringLiteral("startup: the update dialog choice could not be stored"));
        GotoMainPage(answer);
    } else if (choice == QStringLiteral("exit")) {
        exitApp();
    }
}

void SplashScreenController::showUpdateDialogCustom(bool forced, std::function<void(const QString&)> done) {
    Navigator* navigator = Navigator::of(m_screen);
    if (!navigator)
        return;
    OverlayOptions options;
    options.dismissible = false; // neither a tap outside nor the back action closes it
    navigator->showDialog(UpdateDialog::create(forced), options, this,
                          [done](const QVariant& choice) { done(choice.toString()); });
}

void SplashScreenController::GotoMainPage(const QJsonObject& startupData) {
    Navigator* navigator = Navigator::of(m_screen);
    if (!navigator)
        return;
    // The splash screen's own route gives way; what stands over it (the exit dialog asked for
    // during the pause) closes first, as if dismissed.
    QWidget* own = navigator->routeOf(m_screen);
    if (!own)
        return;
    while (navigator->top() != own) {
        if (!navigator->pop())
            return;
    }
    navigator->replace([startupData]() -> QWidget* {
        QWidget* page = buildMainPage(startupData);
        if (!page)
            writeDiagnostic(QStringLiteral("startup: no main page is registered"));
        return page;
    });
}

void SplashScreenController::showExitDialog(std::function<void(bool)> done) {
    Navigator* navigator = Navigator::of(m_screen);
    if (!navigator) {
        done(false);
        return;
    }
    auto* dialog = new AppDialog;
    dialog->setObjectName(QStringLiteral("exitDialog"));
    dialog->setTitle(QStringLiteral("خروج از برنامه"));
    dialog->setText(QStringLiteral("آیا می\u200cخواهید از برنامه خارج شوید؟"));
    dialog->addButton(QStringLiteral("خیر"), AppButton::Variant::Text, AppButton::Tone::Primary, false);
    dialog->addButton(QStringLiteral("بله"), AppButton::Variant::Text, AppButton::Tone::Primary, true);
    // A tap outside gives no result, which counts as false.
    navigator->showDialog(dialog, {}, this, [done](const QVariant& confirmed) { done(confirmed.toBool()); });
}

void SplashScreenController::handleBackPress() {
    const QDateTime now = m_dependencies.now();
    if (!m_lastBackPressTime || qAbs(m_lastBackPressTime->msecsTo(now)) > 2000) {
        m_lastBackPressTime = now;
        Notice hint;
        hint.title = exitHintTitle();
        hint.message = exitHintMessage();
        hint.duration = std::chrono::seconds(2);
        hint.slide = std::chrono::seconds(1);
        Notices::instance().show(hint);
        return;
    }
    exitApp();
}

void SplashScreenController::exitApp() {
    m_context.exitApplication(0);
}

} // namespace scanvo
