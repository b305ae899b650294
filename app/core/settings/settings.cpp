#include "core/settings/settings.h"

#include "platform/app_folders.h"
#include "platform/data_directory.h"
#include "platform/diagnostics.h"
#include "platform/url_launcher.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QUrl>

#include <optional>

namespace scanvo {

namespace {

// Plain INI: "key=value" lines, "[section]" headers and ";" or "#" comments ignored, blanks
// around keys and values dropped, one pair of double quotes around a value removed. Values
// are taken literally otherwise, so a key may hold any printable character (a writer that
// always quotes the value keeps even a key that starts and ends with a quote intact).
QHash<QString, QString> readIni(const QString& path) {
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    QString content = QString::fromUtf8(file.readAll());
    if (content.startsWith(QChar(0xFEFF))) // a byte-order mark, as Windows editors write it
        content.remove(0, 1);
    for (QString line : content.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#') || line.startsWith(u'['))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        values.insert(line.left(eq).trimmed(), value);
    }
    return values;
}

} // namespace

bool isLoopbackHost(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QStringList Settings::standardFiles() {
    QStringList files{QDir(dataDirectory()).filePath(QStringLiteral("settings.ini")),
                      QDir(appConfigFolder()).filePath(QStringLiteral("settings.ini"))};
    const QString fromEnvironment = qEnvironmentVariable("SCANVO_SETTINGS");
    if (!fromEnvironment.isEmpty())
        files.append(fromEnvironment);
    return files;
}

Settings Settings::load(const QStringList& files) {
    Settings settings;
    const std::pair<QString, QString Settings::*> keys[] = {
        {QStringLiteral("gatewayOrigin"), &Settings::gatewayOrigin},
        {QStringLiteral("signingKey"), &Settings::signingKey},
        {QStringLiteral("clientToken"), &Settings::clientToken},
        {QStringLiteral("websiteUrl"), &Settings::websiteUrl},
        {QStringLiteral("telegramChannelUrl"), &Settings::telegramChannelUrl},
        {QStringLiteral("telegramBotUrl"), &Settings::telegramBotUrl},
        {QStringLiteral("instagramUrl"), &Settings::instagramUrl},
        {QStringLiteral("xUrl"), &Settings::xUrl},
        {QStringLiteral("linkedinUrl"), &Settings::linkedinUrl},
        {QStringLiteral("googlePlayUrl"), &Settings::googlePlayUrl},
    };
    for (const QString& file : files) {
        const QHash<QString, QString> values = readIni(file);
        for (const auto& [key, member] : keys) {
            const auto found = values.constFind(key);
            if (found != values.cend())
                settings.*member = found.value();
        }
    }
    return settings;
}

Settings Settings::forRun() {
    Settings settings = load(standardFiles());
    for (const QString& problem : settings.gatewayProblems())
        writeDiagnostic(QStringLiteral("settings: ") + problem);
    return settings;
}

QStringList Settings::gatewayProblems() const {
    QStringList problems;
    QStringList missing;
    if (signingKey.isEmpty())
        missing.append(QStringLiteral("signingKey"));
    if (clientToken.isEmpty())
        missing.append(QStringLiteral("clientToken"));
    if (!missing.isEmpty())
        problems.append(missing.join(QStringLiteral(" and ")) +
                        QStringLiteral(" not set in any settings file; gateway requests will fail"));
    const QString origin = originProblem(gatewayOrigin);
    if (!origin.isEmpty())
        problems.append(origin);
    return problems;
}

QString Settings::originProblem(const QString& origin) {
    if (origin.isEmpty())
        return QStringLiteral("gatewayOrigin not set in any settings file; gateway requests will fail");
    const QUrl url(origin, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool bare = url.userInfo().isEmpty() && (url.path().isEmpty() || url.path() == u'/') &&
                      !url.hasQuery() && !url.hasFragment();
    // A password someone put into the address stays out of the message.
    const QString shown = url.isValid() ? url.toDisplayString(QUrl::RemoveUserInfo) : QStringLiteral("?");
    if (!isWebAddress(url) || !bare)
        return QStringLiteral("gatewayOrigin refused: \"%1\" is not a scheme and host such as "
                              "https://gateway.example")
            .arg(shown);
    if (scheme == u"http" && !isLoopbackHost(url.host()))
        return QStringLiteral("gatewayOrigin refused: \"%1\" uses plain http, which is allowed for a "
                              "loopback host only; use https")
            .arg(shown);
    return QString();
}

} // namespace scanvo
