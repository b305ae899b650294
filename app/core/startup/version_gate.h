#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace scanvo {

// What the startup answer's version numbers ask of this build.
struct UpdateDecision {
    enum class Kind { None, Optional, Forced };
    Kind kind = Kind::None;
    int lastVersion = 0; // "WindowsLastVersion": the key of "do not show again" uses it
    QString updateLink;  // "UpdateLink", an http or https address, when an update is offered
};

// Forced when "WindowsMinimumVersion" >= the app's version (the version itself forces),
// otherwise optional when "WindowsLastVersion" is above it, otherwise none. Gives nothing
// when a version field is missing or not a decimal integer text, or when an update would be
// offered without an http or https "UpdateLink": such an answer cannot be acted on.
std::optional<UpdateDecision> decideUpdate(const QJsonObject& answer, int appVersion);

} // namespace scanvo
