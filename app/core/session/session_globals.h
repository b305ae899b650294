#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace scanvo {

// The run's values beside SessionStore, named as the program names them; the application
// context holds them.
struct SessionGlobals {
    // Addresses of the usage-help images; empty until a startup fetch sets them.
    QStringList UsageHelpimageList;
    // The application's version as text ("21"); set at the start of every startup fetch.
    std::optional<QString> appVersion;
    // The home page's cooldown sentence and its link, from the startup data's "WaitText".
    std::optional<QString> waitText;
    std::optional<QString> waitLinkText;
    std::optional<QString> waitLinkUrl;
    // Whether a time of a last successful conversion is stored; absent counts as false.
    std::optional<bool> hasConvertedBefore;
};

} // namespace scanvo
