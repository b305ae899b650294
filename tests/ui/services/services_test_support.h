#pragma once

#include "platform/platform_services.h"

#include "support/recording_url_launcher.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace scanvo::test {

// An entry of a startup list. Icons point at a closed port of loopback: they fail at once
// and show their fallback, which is all these tests need of them.
inline QJsonObject entry(const QString& label, const QString& url,
                         const QJsonValue& isfree = QJsonValue::Undefined) {
    QJsonObject e{{QStringLiteral("image"), QStringLiteral("http://127.0.0.1:9/icon.svg")},
                  {QStringLiteral("label"), label},
                  {QStringLiteral("url"), url}};
    if (!isfree.isUndefined())
        e.insert(QStringLiteral("isfree"), isfree);
    return e;
}

inline QJsonArray entries(int count, const QString& prefix) {
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(entry(prefix + QString::number(i),
                          QStringLiteral("https://example.org/") + prefix + QString::number(i)));
    return list;
}

inline std::shared_ptr<RecordingUrlLauncher> recordLaunches(PlatformServices& platform) {
    auto launcher = std::make_shared<RecordingUrlLauncher>();
    platform.setUrlLauncher(launcher);
    return launcher;
}

} // namespace scanvo::test
