#include "core/startup/startup_fetch.h"

#include "core/common/json_text.h"
#include "core/context/app_context.h"
#include "core/records/notification_database.h"
#include "core/session/session_globals.h"
#include "core/session/session_keys.h"
#include "core/session/session_store.h"
#include "platform/data_directory.h"
#include "platform/diagnostics.h"
#include "platform/platform_services.h"
#include "platform/preferences.h"
#include "platform/secure_storage.h"

#include <QFile>
#include <QJsonArray>

namespace scanvo {

namespace {

const QString expiryPattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The environment asset is loaded at every fetch; nothing reads its values, but a build whose
// asset is missing or empty cannot start.
bool loadEnvironment(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.size() > 0;
}

// "yyyy-MM-dd HH:mm:ss" as a local time; characters after the seconds are ignored.
std::optional<QDateTime> readExpiry(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    const QDateTime expiry =
        QDateTime::fromString(value.toString().left(expiryPattern.size()), expiryPattern);
    return expiry.isValid() ? std::optional<QDateTime>(expiry) : std::nullopt;
}

} // namespace

StartupFetch::StartupFetch(AppContext& context, Options options, QObject* parent)
    : QObject(parent)
    , m_app(context)
    , m_options(std::move(options))
    , m_client(new GatewayClient(
          m_options.gateway, [] { return QDateTime::currentMSecsSinceEpoch(); }, m_options.deadline, this)) {}

void StartupFetch::run(QObject* context, Completion<QJsonObject> done) {
    m_context = context;
    m_done = std::move(done);
    m_answer = QJsonObject();

    const QString environment =
        m_options.environmentFile.isEmpty() ? assetPath(QStringLiteral(".env")) : m_options.environmentFile;
    if (!loadEnvironment(environment)) {
        finish(Result<QJsonObject>::failure(QStringLiteral("the environment asset could not be loaded")));
        return;
    }

    const QString firebaseToken =
        m_app.session().get<QString>(keys::session::FirebaseToken).value_or(QStringLiteral("NONE"));
    m_app.globals().appVersion = QString::number(keys::appVersionNumber);

    const FormFields fields = {
        {QStringLiteral("token"), m_options.gateway.clientToken},
        {QStringLiteral("Platform"), QStringLiteral("windows")},
        {QStringLiteral("UUID"), m_app.installationId()},
        {QStringLiteral("AppVersion"), *m_app.globals().appVersion},
        {QStringLiteral("FirebaseToken"), firebaseToken},
        {QStringLiteral("command"), QStringLiteral("ServerStatus")},
    };
    m_client->postForm(fields, this, [this](GatewayResult result) {
        if (!result.ok()) {
            finish(Result<QJsonObject>::failure(QStringLiteral("ServerStatus: ") + result.error().message));
            return;
        }
        handleAnswer(result.value());
    });
}

void StartupFetch::handleAnswer(const GatewayResponse& response) {
    if (response.statusCode != 200) {
        finish(Result<QJsonObject>::failure(
            QStringLiteral("ServerStatus answered with status %1").arg(response.statusCode)));
        return;
    }
    const std::optional<QJsonObject> answer = response.object();
    if (!answer) {
        finish(Result<QJsonObject>::failure(
            QStringLiteral("ServerStatus answered with a body that is not a JSON object")));
        return;
    }
    m_answer = *answer;
    if (m_answer.value(QStringLiteral("Status")) != QJsonValue(QStringLiteral("Active"))) {
        finish(Result<QJsonObject>::success(m_answer));
        return;
    }
    if (!m_answer.value(QStringLiteral("UUID")).isString()) {
        finish(Result<QJsonObject>::failure(QStringLiteral("ServerStatus answer without a text UUID")));
        return;
    }
    const QJsonValue news = m_answer.value(QStringLiteral("PopupNews"));
    if (!news.isArray()) {
        finish(Result<QJsonObject>::failure(QStringLiteral("ServerStatus answer without a PopupNews list")));
        return;
    }
    if (news.toArray().isEmpty()) {
        storeTheRest();
        return;
    }
    m_app.notificationDatabase().init(this, [this, items = news.toArray()](Status<> opened) {
        if (!opened.ok()) {
            finish(Result<QJsonObject>::failure(QStringLiteral("notification store: ") + opened.error()));
            return;
        }
        const QStringList deleted = m_app.platform()
                                        .preferences()
                                        .readStringList(keys::prefs::DeletedMessages)
                                        .value_or(QStringList());
        m_deletedIds = QSet<QString>(deleted.begin(), deleted.end());
        m_now = m_options.now();
        takeInNews(items, 0);
    });
}

// One news item after the other, each insert waited for. Items that are passed over are
// passed in this loop, not by calling again: a list of thousands of deleted ids must not grow
// the stack.
void StartupFetch::takeInNews(const QJsonArray& news, qsizetype index) {
    for (; index < news.size(); ++index) {
        const QJsonObject item = news.at(index).toObject();
        if (m_deletedIds.contains(jsonTextForm(item.value(QStringLiteral("id")))))
            continue;
        const std::optional<QDateTime> expiry = readExpiry(item.value(QStringLiteral("expdate")));
        if (!expiry) {
            finish(Result<QJsonObject>::failure(QStringLiteral("a news item without a readable expdate")));
            return;
        }
        if (m_now >= *expiry)
            continue;
        QStringList fields;
        for (const QString& key :
             {QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("body"),
              QStringLiteral("imageurl"), QStringLiteral("url"), QStringLiteral("expdate")}) {
            const std::optional<QString> value = jsonTextMember(item, key);
            if (!value) {
                finish(Result<QJsonObject>::failure(
                    QStringLiteral("a news item whose %1 is not text").arg(key)));
                return;
            }
            fields.append(*value);
        }
        m_app.notificationDatabase().insertNotification(
            fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], this,
            [this, news, index](Result<qint64> inserted) {
                if (!inserted.ok()) {
                    finish(Result<QJsonObject>::failure(QStringLiteral("storing a news item: ") +
                                                        inserted.error()));
                    return;
                }
                takeInNews(news, index + 1);
            });
        return;
    }
    if (m_options.newsTakenIn)
        m_options.newsTakenIn();
    storeTheRest();
}

void StartupFetch::storeTheRest() {
    SecureStorage& secure = m_app.platform().secureStorage();
    if (!secure.write(keys::secure::UUID, m_answer.value(QStringLiteral("UUID")).toString()))
        writeDiagnostic(QStringLiteral("startup fetch: the installation identifier could not be stored"));

    // The run's values, as the gateway sent them.
    SessionStore& session = m_app.session();
    const QList<QPair<QString, QString>> values = {
        {keys::session::Token, QStringLiteral("Token")},
        {keys::session::ConvertDelay, QStringLiteral("FreeConvertDelay")},
        {keys::session::TranslateEnabled, QStringLiteral("TranslateService")},
        {keys::session::TranslateUrl, QStringLiteral("TranslateUrl")},
        {keys::session::SupportURL, QStringLiteral("SupportURL")},
        {keys::session::ApiPage, QStringLiteral("ApiPage")},
        {keys::session::AboutusURL, QStringLiteral("AboutusPage")},
    };
    for (const auto& [key, field] : values)
        session.set(key, m_answer.value(field));

    const QJsonArray waitList = m_answer.value(QStringLiteral("WaitText")).toArray();
    const QJsonObject wait = waitList.isEmpty() ? QJsonObject() : waitList.first().toObject();
    const auto waitText = jsonTextMember(wait, QStringLiteral("text"));
    const auto waitLinkText = jsonTextMember(wait, QStringLiteral("link_text"));
    const auto waitLinkUrl = jsonTextMember(wait, QStringLiteral("link_url"));
    if (!waitText || !waitLinkText || !waitLinkUrl) {
        finish(Result<QJsonObject>::failure(QStringLiteral("ServerStatus answer without a usable WaitText")));
        return;
    }
    SessionGlobals& globals = m_app.globals();
    globals.waitText = waitText;
    globals.waitLinkText = waitLinkText;
    globals.waitLinkUrl = waitLinkUrl;

    const QJsonArray ads = m_answer.value(QStringLiteral("ConvertPageAds")).toArray();
    if (ads.isEmpty() || !ads.first().isObject()) {
        finish(Result<QJsonObject>::failure(QStringLiteral("ServerStatus answer without ConvertPageAds")));
        return;
    }
    const QJsonObject ad = ads.first().toObject();
    session.set(keys::session::ConvertPageAdsTitle, ad.value(QStringLiteral("title")));
    session.set(keys::session::ConvertPageAdsSubtitle, ad.value(QStringLiteral("subtitle")));
    session.set(keys::session::ConvertPageAdsUrl, ad.value(QStringLiteral("url")));

    QStringList helpImages;
    const QJsonValue startupImages = m_answer.value(QStringLiteral("StartupImages"));
    if (startupImages.isArray()) {
        for (const QJsonValue& image : startupImages.toArray())
            helpImages.append(jsonTextForm(image.toObject().value(QStringLiteral("imageurl"))));
    }
    globals.UsageHelpimageList = helpImages;

    session.set(keys::session::FirstTime,
                secure.read(keys::secure::FirstTime).value_or(QStringLiteral("true")));
    finish(Result<QJsonObject>::success(m_answer));
}

void StartupFetch::finish(Result<QJsonObject> result) {
    if (!result.ok())
        writeDiagnostic(QStringLiteral("startup fetch failed: ") + result.error());
    if (m_context && m_done)
        deliverLater<Result<QJsonObject>>(m_context.data(), std::move(m_done), std::move(result));
}

} // namespace scanvo
