#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace scanvo {

// The text form of a JSON value, as a reader that turns any value into text writes it: a
// string as it is, true/false, numbers and null as compact JSON ("5", "1.5", "null"), lists and
// maps as compact JSON; an absent value gives the empty text.
QString jsonTextForm(const QJsonValue& value);

// A member that holds a JSON string; absent when it is missing or of another type, as every
// reader of outside JSON treats it.
std::optional<QString> jsonTextMember(const QJsonObject& object, QStringView key);
std::optional<QString> jsonTextMember(const QJsonObject& object, QLatin1StringView key);
// The same with the empty text in place of absent.
QString jsonTextOrEmpty(const QJsonObject& object, QLatin1StringView key);

} // namespace scanvo
