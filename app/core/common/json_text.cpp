#include "core/common/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace scanvo {

QString jsonTextForm(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Undefined:
        return QString();
    default:
        // Wrapped in a list to serialise any value, then the brackets dropped.
        return QString::fromUtf8(
            QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1));
    }
}

namespace {
std::optional<QString> textOf(const QJsonValue& value) {
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}
} // namespace

std::optional<QString> jsonTextMember(const QJsonObject& object, QStringView key) {
    return textOf(object.value(key));
}

std::optional<QString> jsonTextMember(const QJsonObject& object, QLatin1StringView key) {
    return textOf(object.value(key));
}

QString jsonTextOrEmpty(const QJsonObject& object, QLatin1StringView key) {
    return jsonTextMember(object, key).value_or(QString());
}

} // namespace scanvo
