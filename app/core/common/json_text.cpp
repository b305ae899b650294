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

} // namespace scanvo
