#pragma once

#include <QJsonValue>
#include <QString>

namespace scanvo {

// The text form of a JSON value, as a reader that turns any value into text writes it: a
// string as it is, true/false, numbers and null as compact JSON ("5", "1.5", "null"), lists and
// maps as compact JSON; an absent value gives the empty text.
QString jsonTextForm(const QJsonValue& value);

} // namespace scanvo
