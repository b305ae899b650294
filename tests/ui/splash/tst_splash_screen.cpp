#include "core/records/notification_database.h"
#include "core/session/session_keys.h"
#include "platform/connectivity_monitor.h"
#include "platform/platform_services.h"
#include "platform/sealed_store.h"
#include "ui/root/my_app.h"
#include "ui/splash/main_page_factory.h"
#include "ui/splash/splash_screen_controller.h"
#include "ui/splash/splash_screen_page.h"
#include "ui/toolkit/app_dialog.h"
#include "ui/toolkit/controller_registry.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/notices.h"
#include "ui/toolkit/timer_source.h"

#include "core/records/record_test_support.h"
#include "support/app_window.h"
#include "support/recording_url_launcher.h"
#include "support/scriptable_server.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

namespace {

class FixedConnectivity : public ConnectivityMonitor {
public:
    ConnectionType current() override { return type; }
    ConnectionType type = ConnectionType::Wifi;
};

QJsonObject activeAnswer(const QString& minimum, const QString& last) {
    return QJsonObject{
        {u"Status"_s, u"Active"_s},
        {u"UUID"_s, u"u-1"_s},
        {u"Token"_s, u"t"_s},
        {u"FreeConvertDelay"_s, u"60"_s},
        {u"PopupNews"_s, QJsonArray{}},
        {u"WaitText"_s,
         QJsonArray{
             QJsonObject{{u"text"_s, u"w"_s}, {u"link_text"_s, u"l"_s}, {u"link_url"_s, u"https://x/"_s}}}},
        {u"ConvertPageAds"_s,
         QJsonArray{QJsonObject{{u"title"_s, u"a"_s}, {u"subtitle"_s, u"b"_s}, {u"url"_s, u"https://x/"_s}}}},
        {u"WindowsMinimumVersion"_s, minimum},
        {u"WindowsLastVersion"_s, last},
        {u"UpdateLink"_s, u"https://example.org/download"_s},
    };
}

} // namespace

class TestSplashScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordEnvironment> m_env;
    std::shared_ptr<FixedConnectivity> m_connectivity;
    std::shared_ptr<RecordingUrlLauncher> m_launcher;
    std::unique_ptr<ScriptableServer> m_server;
    ManualTimerSource m_timers;
    QDateTime m_now;
    QList<int> m_exits;
    QString m_environmentFile;
    // A gateway of another machine that is never asked (its settings are incomplete, so no
    // request leaves): what the fetch meets when the network is down.
    bool m_remoteGateway = false;
    SplashScreenController::Dependencies m_deps;
    std::unique_ptr<AppWindow> m_app;

    QWidget* window() const { return m_app->window(); }
    Navigator* navigator() const { return m_app->navigator(); }
    SplashScreenPage* splash() const { return window()->findChild<SplashScreenPage*>(); }
    SplashScreenController* controller() const {
        return ControllerRegistry::instance().find<SplashScreenController>();
    }
    void answer(const QJsonObject& body) {
        m_server->setDefaultAnswer(
            ScriptedAnswer::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    }
    void open() {
        m_app->open([this] { return new SplashScreenPage(m_env->app(), m_deps); });
    }
    bool isShown(const char* name) const {
        auto* w = window()->findChild<QWidget*>(QString::fromLatin1(name));
        return w && w->isVisible();
    }
    AppDialog* topDialog() const {
        QWidget* top = navigator()->top();
        if (!top || navigator()->kindOf(top) != RouteKind::Dialog)
            return nullptr;
        if (auto* dialog = qobject_cast<AppDialog*>(top))
            return dialog;
        return top->findChild<AppDialog*>();
    }
    void press(AppDialog* dialog, const QString& label) {
        for (auto* button : dialog->findChildren<QAbstractButton*>()) {
            if (button->text() == label) {
                button->click();
                return;
            }
        }
        QFAIL(qPrintable(u"no button "_s + label));
    }
    QWidget* mainPage() const { return window()->findChild<QWidget*>(u"mainPage"_s); }
    void screenshot(const QString& name) {
        QDir().mkpath(screenshotDir());
        window()->grab().save(screenshotDir() + u"/splash-"_s + name + u".png"_s);
    }

private slots:
    void initTestCase() {
        AppWindow::prepareApplication();
        // appMain also makes the program's locale the default one.
        QLocale::setDefault(MyApp::appLocale());
    }

    void init() {
        m_env = std::make_unique<RecordEnvironment>();
        PlatformServices& services = m_env->platform();
        services.setSecureStorage(std::make_shared<SealedStore>(m_env->dir.filePath(u"secure"_s),
                                                                SealedStore::KeyPlace::KeyFileOnly, nullptr));
        m_connectivity = std::make_shared<FixedConnectivity>();
        services.setConnectivity(m_connectivity);
        m_launcher = std::make_shared<RecordingUrlLauncher>();
        services.setUrlLauncher(m_launcher);
        m_server = std::make_unique<ScriptableServer>();
        QVERIFY(m_server->listen());
        m_environmentFile = m_env->dir.filePath(u".env"_s);
        QVERIFY(writeAll(m_environmentFile, "APP_NAME=test\n"));
        m_now = QDateTime(QDate(2030, 1, 1), QTime(12, 0), Qt::LocalTime);
        m_exits.clear();
        m_remoteGateway = false;
        m_env->app().setExitRoute([this](int code) { m_exits.append(code); });
        Notices::instance().setTimerSource(&m_timers);
        m_deps = {};
        m_deps.now = [this] { return m_now; };
        m_deps.timers = &m_timers;
        m_deps.fetchOptions = [this] {
            StartupFetch::Options options;
            options.gateway =
                m_remoteGateway
                    ? GatewayConfig{u"https://gateway.example"_s, QString(), QString()}
                    : GatewayConfig{m_server->origin().toString(), QString(32, u'k'), u"abcdefghijklmn"_s};
            options.environmentFile = m_environmentFile;
            options.deadline = std::chrono::seconds(2);
            return options;
        };
        setMainPageFactory([this](const QJsonObject& data) {
            auto* page = new QLabel(u"main "_s + data.value(u"UUID"_s).toString());
            page->setObjectName(u"mainPage"_s);
            // The main menu takes the splash screen's controller rather than a new one.
            ControllerRegistry::instance().put<SplashScreenController>(
                [this] { return std::make_unique<SplashScreenController>(m_env->app(), m_deps); }, page);
            return page;
        });
        m_app = std::make_unique<AppWindow>(m_env->app());
    }
    void cleanup() {
        m_app.reset();
        setMainPageFactory({});
        m_server.reset();
    }

    void firstAttemptShowsNoSpinner() {
        m_server->setDefaultAnswer(ScriptedAnswer::noAnswer());
        open();
        QCOMPARE(controller()->connectionStatus(), ConnectionStatus::checking);
        QVERIFY(!isShown("splashSpinner"));
        QVERIFY(!isShown("splashFailure"));
        screenshot(u"checking"_s);
    }

    void failuresShowTheirReasonAndRetry_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("icon");
        QTest::newRow("no internet") << 0 << u"عدم اتصال به اینترنت"_s << u"wifi_off"_s;
        QTest::newRow("server error")
            << 1
            << u"در صورت اتصال به اینترنت و خاموش بودن VPN، مشکل از سرور است. چند دقیقه بعد دوباره تلاش کنید."_s
            << u"power_settings_new"_s;
        QTest::newRow("maintenance") << 2
                                     << u"سرور در حال بروزرسانی می باشد. لطفا دقایقی دیگر مراجعه فرمایید."_s
                                     << u"autorenew"_s;
        QTest::newRow("missing environment asset")
            << 3
            << u"در صورت اتصال به اینترنت و خاموش بودن VPN، مشکل از سرور است. چند دقیقه بعد دوباره تلاش کنید."_s
            << u"power_settings_new"_s;
    }
    void failuresShowTheirReasonAndRetry() {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, icon);
        if (kind == 0) {
            m_connectivity->type = ConnectionType::None;
            m_remoteGateway = true;
        }
        if (kind == 1)
            m_server->setDefaultAnswer(ScriptedAnswer::json(500, "{}"));
        if (kind == 2) {
            QJsonObject body = activeAnswer(u"20"_s, u"21"_s);
            body.insert(u"Status"_s, u"Maintenance"_s);
            answer(body);
        }
        if (kind == 3)
            QFile::remove(m_environmentFile);
        open();
        QTRY_VERIFY(isShown("splashFailure"));
        QCOMPARE(controller()->statusMessage(), message);
        QCOMPARE(controller()->statusIcon(), icon);
        QCOMPARE(window()->findChild<QLabel*>(u"splashStatusMessage"_s)->text(), message);
        screenshot(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));

        // The retry shows the spinner while it runs, then the main menu once all is well.
        m_connectivity->type = ConnectionType::Ethernet;
        m_remoteGateway = false;
        QVERIFY(writeAll(m_environmentFile, "APP_NAME=test\n"));
        m_server->setDefaultAnswer(ScriptedAnswer::noAnswer());
        window()->findChild<QAbstractButton*>(u"splashRetry"_s)->click();
        QCOMPARE(controller()->connectionStatus(), ConnectionStatus::retrying);
        QVERIFY(isShown("splashSpinner"));
        QVERIFY(!isShown("splashFailure"));
        if (kind == 0)
            screenshot(u"retrying"_s);
        answer(activeAnswer(u"20"_s, u"21"_s));
        controller()->initialize(true);
        QTRY_COMPARE(controller()->connectionStatus(), ConnectionStatus::ok);
        m_timers.advance(std::chrono::seconds(3));
        QTRY_VERIFY(mainPage());
    }

    // The machine reports no link at all: a gateway on this machine is asked all the same,
    // and so is one elsewhere; only that one's missing answer is "no internet".
    void noReportedLinkStopsNoGatewayThatAnswers_data() {
        QTest::addColumn<bool>("remote");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<int>("status");
        QTest::newRow("gateway on this machine, no link") << false << false << int(ConnectionStatus::ok);
        QTest::newRow("gateway elsewhere, no link, no answer")
            << true << false << int(ConnectionStatus::noInternet);
        QTest::newRow("gateway elsewhere, a link, no answer")
            << true << true << int(ConnectionStatus::serverError);
    }
    void noReportedLinkStopsNoGatewayThatAnswers() {
        QFETCH(bool, remote);
        QFETCH(bool, linked);
        QFETCH(int, status);
        m_connectivity->type = linked ? ConnectionType::Wifi : ConnectionType::None;
        m_remoteGateway = remote;
        answer(activeAnswer(u"20"_s, u"21"_s));
        open();
        QTRY_COMPARE(int(controller()->connectionStatus()), status);
        if (status == int(ConnectionStatus::ok)) {
            QCOMPARE(m_server->requestCount(), 1);
            m_timers.advance(std::chrono::seconds(3));
            QTRY_VERIFY(mainPage());
        } else {
            QCOMPARE(m_server->requestCount(), 0);
        }
    }

    // Escape during the pause opens the exit dialog; the hand-over then closes it and puts the
    // main menu in the splash screen's place, alone.
    void theHandOverReplacesTheSplashScreenUnderADialog() {
        answer(activeAnswer(u"20"_s, u"21"_s));
        open();
        QTRY_COMPARE(controller()->connectionStatus(), ConnectionStatus::ok);
        QVERIFY(!navigator()->back());
        QTRY_VERIFY(topDialog());
        QCOMPARE(topDialog()->objectName(), u"exitDialog"_s);
        m_timers.advance(std::chrono::seconds(3));
        QTRY_VERIFY(mainPage());
        QCOMPARE(navigator()->depth(), 1);
        QCOMPARE(navigator()->top(), mainPage());
        QTRY_VERIFY(!splash());
        QVERIFY(!topDialog());
        QVERIFY(m_exits.isEmpty());
    }

    // "دریافت نسخه جدید" with nothing that opens the link: the program stays, says so and asks
    // again.
    void anUpdateLinkThatNothingOpensKeepsTheProgram_data() {
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("last");
        QTest::newRow("forced") << u"21"_s << u"21"_s;
        QTest::newRow("optional") << u"20"_s << u"22"_s;
    }
    void anUpdateLinkThatNothingOpensKeepsTheProgram() {
        QFETCH(QString, minimum);
        QFETCH(QString, last);
        m_launcher->answer = false;
        answer(activeAnswer(minimum, last));
        open();
        QTRY_COMPARE(controller()->connectionStatus(), ConnectionStatus::ok);
        m_timers.advance(std::chrono::seconds(3));
        QTRY_VERIFY(topDialog());
        press(topDialog(), u"دریافت نسخه جدید"_s);
        QTRY_COMPARE(m_launcher->launches.size(), 1);
        QTRY_VERIFY(topDialog()); // asked again
        QVERIFY(topDialog()->objectName().endsWith(u"UpdateDialog"_s));
        QVERIFY(m_exits.isEmpty());
        QVERIFY(!mainPage());
        QVERIFY(Notices::instance().currentNotice());
        QCOMPARE(Notices::instance().currentNotice()->message, u"برنامه مورد نظر یافت نشد."_s);
        m_launcher->answer = true;
        press(topDialog(), u"دریافت نسخه جدید"_s);
        QTRY_COMPARE(m_exits.size(), 1);
    }

    void mainMenuOpensThreeSecondsAfterTheAnswer() {
        answer(activeAnswer(u"20"_s, u"21"_s));
        open();
        QTRY_COMPARE(controller()->connectionStatus(), ConnectionStatus::ok);
        m_timers.advance(std::chrono::milliseconds(2999));
        QCoreApplication::processEvents();
        QVERIFY(!mainPage());
        m_timers.advance(std::chrono::milliseconds(1));
        QTRY_VERIFY(mainPage());
        QCOMPARE(navigator()->depth(), 1); // replaced, not covered
        QTRY_VERIFY(!splash());
        // The main menu keeps the same controller after the splash screen has gone.
        QVERIFY(controller());
    }

    void gating_data() {
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("21/21 forced") << u"21"_s << u"21"_s << u"forcedUpdateDialog"_s;
        QTest::newRow("20/22 optional") << u"20"_s << u"22"_s << u"optionalUpdateDialog"_s;
        QTest::newRow("20/21 none") << u"20"_s << u"21"_s << QString();
    }
    void gating() {
        QFETCH(QString, minimum);
        QFETCH(QString, last);
        QFETCH(QString, dialog);
        answer(activeAnswer(minimum, last));
        open();
        QTRY_COMPARE(controller()->connectionStatus(), ConnectionStatus::ok);
        m_timers.advance(std::chrono::seconds(3));
        if (dialog.isEmpty()) {
            QTRY_VERIFY(mainPage());
            return;
        }
        QTRY_VERIFY(topDialog());
        QCOMPARE(topDialog()->objectName(), dialog);
        screenshot(dialog);
        // Neither the back action nor a second look lets the screen sit there unanswered.
        QVERIFY(!navigator()->back());
        QCOMPARE(topDialog()->objectName(), dialog);
        QVERIFY(!mainPage());
    }

    void dontShowHoldsForThatVersionOnly() {
        answer(activeAnswer(u"20"_s, u"22"_s));
        open();
        QTRY_COMPARE(controller()->connectionStatus(), ConnectionStatus::ok);
        m_timers.advance(std::chrono::seconds(3));
        QTRY_VERIFY(topDialog());
        press(topDialog(), u"دیگر نشان نده"_s);
        QTRY_VERIFY(mainPage());
        QCOMPARE(m_env->preferences->readBool(keys::prefs::doNotShowUpdateDialogFor(22)),
                 std::optional<bool>(true));

        // The next start goes straight on; an announcement of 23 shows the dialog again.
        cleanupScreens();
        open();
        QTRY_COMPARE(controller()->connectionStatus(), ConnectionStatus::ok);
        m_timers.advance(std::chrono::seconds(3));
        QTRY_VERIFY(mainPage());
        cleanupScreens();
        answer(activeAnswer(u"20"_s, u"23"_s));
        open();
        QTRY_COMPARE(controller()->connectionStatus(), ConnectionStatus::ok);
        m_timers.advance(std::chrono::seconds(3));
        QTRY_VERIFY(topDialog());
        QCOMPARE(topDialog()->objectName(), u"optionalUpdateDialog"_s);
    }

    void updateChoices_data() {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("opensLink");
        QTest::addColumn<bool>("exits");
        QTest::addColumn<bool>("mainMenu");
        QTest::newRow("forced get") << u"21"_s << u"دریافت نسخه جدید"_s << true << true << false;
        QTest::newRow("forced exit") << u"21"_s << u"خروج"_s << false << true << false;
        QTest::newRow("optional later") << u"22"_s << u"الان نه!"_s << false << false << true;
        QTest::newRow("optional get") << u"22"_s << u"دریافت نسخه جدید"_s << true << true << false;
    }
    void updateChoices() {
        QFETCH(QString, last);
        QFETCH(QString, button);
        QFETCH(bool, opensLink);
        QFETCH(bool, exits);
        QFETCH(bool, mainMenu);
        answer(activeAnswer(last == u"21"_s ? u"21"_s : u"20"_s, last));
        open();
        QTRY_COMPARE(controller()->connectionStatus(), ConnectionStatus::ok);
        m_timers.advance(std::chrono::seconds(3));
        QTRY_VERIFY(topDialog());
        press(topDialog(), button);
        QTRY_VERIFY(!topDialog() || mainPage() || !m_exits.isEmpty());
        QTRY_COMPARE(m_exits.size(), exits ? 1 : 0);
        if (exits)
            QCOMPARE(m_exits.first(), 0);
        QCOMPARE(m_launcher->launches.size(), opensLink ? 1 : 0);
        if (opensLink) {
            QCOMPARE(m_launcher->launches.at(0).url, QUrl(u"https://example.org/download"_s));
            QCOMPARE(m_launcher->launches.at(0).mode, LaunchMode::ExternalApplication);
        }
        if (mainMenu)
            QTRY_VERIFY(mainPage());
        else
            QVERIFY(!mainPage());
    }

    void unusableVersionFieldsAreAServerError_data() {
        QTest::addColumn<QJsonObject>("body");
        QJsonObject notNumbers = activeAnswer(u"twenty"_s, u"21"_s);
        QTest::newRow("version not an integer") << notNumbers;
        QJsonObject missing = activeAnswer(u"20"_s, u"21"_s);
        missing.remove(u"WindowsLastVersion"_s);
        QTest::newRow("version missing") << missing;
        QJsonObject badLink = activeAnswer(u"20"_s, u"22"_s);
        badLink.insert(u"UpdateLink"_s, u"javascript:alert(1)"_s);
        QTest::newRow("update link not a web address") << badLink;
    }
    void unusableVersionFieldsAreAServerError() {
        QFETCH(QJsonObject, body);
        answer(body);
        open();
        QTRY_COMPARE(controller()->connectionStatus(), ConnectionStatus::ok);
        m_timers.advance(std::chrono::seconds(3));
        QTRY_COMPARE(controller()->connectionStatus(), ConnectionStatus::serverError);
        QCOMPARE(controller()->statusIcon(), u"power_settings_new"_s);
        QVERIFY(isShown("splashRetry"));
        QVERIFY(m_exits.isEmpty());
        QVERIFY(!mainPage());
    }

    void backOnTheSplashScreenAsksToLeave() {
        m_server->setDefaultAnswer(ScriptedAnswer::noAnswer());
        open();
        QVERIFY(!navigator()->back());
        QTRY_VERIFY(topDialog());
        QCOMPARE(topDialog()->objectName(), u"exitDialog"_s);
        QCOMPARE(topDialog()->text(), u"آیا می\u200cخواهید از برنامه خارج شوید؟"_s);
        screenshot(u"exit-dialog"_s);
        press(topDialog(), u"خیر"_s);
        QTRY_VERIFY(!topDialog());
        QVERIFY(m_exits.isEmpty());
        navigator()->back();
        QTRY_VERIFY(topDialog());
        press(topDialog(), u"بله"_s);
        QTRY_COMPARE(m_exits.size(), 1);
        QCOMPARE(m_exits.first(), 0);
    }

    void pressBackTwice_data() {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<bool>("exits");
        QTest::newRow("2.0 s apart") << 2000 << true;
        QTest::newRow("2.5 s apart") << 2500 << false;
    }
    void pressBackTwice() {
        QFETCH(int, gapMs);
        QFETCH(bool, exits);
        answer(activeAnswer(u"20"_s, u"21"_s));
        open();
        QTRY_COMPARE(controller()->connectionStatus(), ConnectionStatus::ok);
        m_timers.advance(std::chrono::seconds(3));
        QTRY_VERIFY(mainPage());
        QTRY_VERIFY(!splash());
        // The main menu's back requests go to the controller the splash screen left behind.
        controller()->handleBackPress();
        QVERIFY(Notices::instance().currentNotice());
        QCOMPARE(Notices::instance().currentNotice()->title, u"خروج"_s);
        QCOMPARE(Notices::instance().currentNotice()->duration, std::chrono::milliseconds(2000));
        QVERIFY(m_exits.isEmpty());
        m_now = m_now.addMSecs(gapMs);
        controller()->handleBackPress();
        QCOMPARE(m_exits.size(), exits ? 1 : 0);
        if (exits)
            QCOMPARE(m_exits.first(), 0);
        if (!exits)
            QCOMPARE(controller()->lastBackPressTime(), std::optional<QDateTime>(m_now));
    }

private:
    void cleanupScreens() {
        m_app->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(!ControllerRegistry::instance().find<SplashScreenController>());
    }
};

SCANVO_TEST_MAIN(TestSplashScreen)
#include "tst_splash_screen.moc"
