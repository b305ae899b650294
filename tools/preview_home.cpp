// Opens the home page and the services page on a file of startup data, with a small bar to
// switch between them, for looking at both without the start-up checks.
//
//   scanvo-preview-home <startup.json> [--origin http://127.0.0.1:8080] [--cooldown <seconds>] [--help]
//
// --origin puts an origin before the data's addresses that begin with "/static/" (the sample
// data of scanvo-gateway, served by a running gateway). --cooldown shows the overlay with that
// many seconds left; --help opens the usage-help slides of the data's "StartupImages" first.

#include "core/context/app_context.h"
#include "core/session/session_globals.h"
#include "core/session/session_keys.h"
#include "core/session/session_store.h"
#include "desktop/platform_registration.h"
#include "platform/platform_services.h"
#include "platform/secure_storage.h"
#include "ui/home/home_page.h"
#include "ui/main_menu/main_menu_controller.h"
#include "ui/root/app_main.h"
#include "ui/services/services_page.h"
#include "ui/toolkit/app_button.h"
#include "ui/toolkit/controller_registry.h"
#include "ui/toolkit/page_controller.h"
#include "ui/toolkit/page_view.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QVBoxLayout>

#include <cstdio>

using namespace scanvo;
using namespace Qt::StringLiterals;

namespace {

QJsonValue withOrigin(const QJsonValue& value, const QString& origin) {
    if (value.isString() && value.toString().startsWith(u"/static/"_s))
        return origin + value.toString();
    if (value.isArray()) {
        QJsonArray list;
        for (const QJsonValue& element : value.toArray())
            list.append(withOrigin(element, origin));
        return list;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = withOrigin(it.value(), origin);
        return object;
    }
    return value;
}

// The two tabs on a MainMenuController, as the main menu lays them out.
class PreviewTabs : public QWidget {
public:
    PreviewTabs(AppContext& context, QJsonObject startupData) {
        auto* controller = ControllerRegistry::instance().put<MainMenuController>(this);
        auto* pager = new PageView(
            controller->pageController(), 2,
            [&context, startupData](int index) -> QWidget* {
                return index == 0 ? static_cast<QWidget*>(new HomePage(context, startupData))
                                  : new ServicesPage(context, startupData);
            },
            false);
        connect(controller->pageController(), &PageController::pageChanged, controller,
                &MainMenuController::setSelectedIndex);
        auto* bar = new QHBoxLayout;
        for (int index : {0, 1}) {
            auto* tab = new AppButton(index == 0 ? u"Home"_s : u"Services"_s, AppButton::Variant::Text);
            connect(tab, &AppButton::clicked, controller,
                    [controller, index] { controller->changePage(index); });
            bar->addWidget(tab);
        }
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(pager, 1);
        column->addLayout(bar);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr,
                     "usage: scanvo-preview-home <startup.json> [--origin <origin>] [--cooldown <seconds>] "
                     "[--help]\n");
        return 2;
    }
    QFile file(args.at(1));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    QJsonObject data = QJsonDocument::fromJson(file.readAll()).object();
    const qsizetype originAt = args.indexOf(u"--origin"_s);
    if (originAt > 0 && originAt + 1 < args.size())
        data = withOrigin(data, args.at(originAt + 1)).toObject();

    PlatformServices services;
    registerPlatformServices(services);
    AppContext context(services, Settings::forRun());
    // What the startup fetch would have stored from this data.
    SessionGlobals& globals = context.globals();
    const QJsonObject wait = data.value(u"WaitText"_s).toArray().at(0).toObject();
    globals.waitText = wait.value(u"text"_s).toString();
    globals.waitLinkText = wait.value(u"link_text"_s).toString();
    globals.waitLinkUrl = wait.value(u"link_url"_s).toString();
    for (const QJsonValue& picture : data.value(u"StartupImages"_s).toArray())
        globals.UsageHelpimageList << picture.toObject().value(u"imageurl"_s).toString();
    context.session().set(keys::session::FirstTime, args.contains(u"--help"_s) ? u"true"_s : u"false"_s);
    // The run's memory only: the preview must not touch the real application's stored values.
    struct Memory : SecureStorage {
        QHash<QString, QString> values;
        std::optional<QString> read(const QString& key) override {
            return values.contains(key) ? std::optional<QString>(values.value(key)) : std::nullopt;
        }
        bool write(const QString& key, const QString& value) override {
            values.insert(key, value);
            return true;
        }
    };
    auto memory = std::make_shared<Memory>();
    const qsizetype cooldownAt = args.indexOf(u"--cooldown"_s);
    if (cooldownAt > 0 && cooldownAt + 1 < args.size()) {
        context.session().set(keys::session::ConvertDelay, args.at(cooldownAt + 1));
        memory->values.insert(keys::secure::LastConversionTime,
                              QString::number(QDateTime::currentMSecsSinceEpoch()));
    }
    services.setSecureStorage(memory);

    QWidget window;
    appMain(context, &window, [&context, data] { return new PreviewTabs(context, data); });
    return app.exec();
}
