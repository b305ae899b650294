#include "core/startup/version_gate.h"

#include "platform/url_launcher.h"

#include <QRegularExpression>

namespace scanvo {

namespace {
std::optional<int> integerText(const QJsonValue& value) {
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    if (!value.isString() || !decimal.match(value.toString()).hasMatch())
        return std::nullopt;
    return value.toString().toInt();
}
} // namespace

std::optional<UpdateDecision> decideUpdate(const QJsonObject& answer, int appVersion) {
    const std::optional<int> minimum = integerText(answer.value(QStringLiteral("WindowsMinimumVersion")));
    const std::optional<int> last = integerText(answer.value(QStringLiteral("WindowsLastVersion")));
    if (!minimum || !last)
        return std::nullopt;
    UpdateDecision decision;
    decision.lastVersion = *last;
    if (*minimum >= appVersion)
        decision.kind = UpdateDecision::Kind::Forced;
    else if (*last > appVersion)
        decision.kind = UpdateDecision::Kind::Optional;
    if (decision.kind == UpdateDecision::Kind::None)
        return decision;
    const QJsonValue link = answer.value(QStringLiteral("UpdateLink"));
    if (!link.isString() || !isWebAddress(QUrl(link.toString(), QUrl::StrictMode)))
        return std::nullopt;
    decision.updateLink = link.toString();
    return decision;
}

} // namespace scanvo
