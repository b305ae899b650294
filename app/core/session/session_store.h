#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace scanvo {

// The in-memory table of the run's values (keys in session_keys.h). Values are kept as they
// were given, the gateway's JSON values unchanged; a typed read of a missing key, of the null
// value or of a value of another type gives absent. The application context holds the run's one.
class SessionStore {
public:
    void set(const QString& key, const QJsonValue& value);

    // T is one of QString, double, bool, QJsonArray, QJsonObject.
    template <typename T>
    std::optional<T> get(const QString& key) const;

    // Whatever is stored, of any type; absent for a missing key or the null value.
    std::optional<QJsonValue> value(const QString& key) const;

    // Empties the table (tests; the application never clears it).
    void clear() { m_values.clear(); }

private:
    QHash<QString, QJsonValue> m_values;
};

template <typename T>
std::optional<T> SessionStore::get(const QString& key) const {
    const std::optional<QJsonValue> stored = value(key);
    if (!stored)
        return std::nullopt;
    if constexpr (std::is_same_v<T, QString>) {
        if (stored->isString())
            return stored->toString();
    } else if constexpr (std::is_same_v<T, double>) {
        if (stored->isDouble())
            return stored->toDouble();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (stored->isBool())
            return stored->toBool();
    } else if constexpr (std::is_same_v<T, QJsonArray>) {
        if (stored->isArray())
            return stored->toArray();
    } else if constexpr (std::is_same_v<T, QJsonObject>) {
        if (stored->isObject())
            return stored->toObject();
    } else {
        static_assert(sizeof(T) == 0, "SessionStore::get: unsupported type");
    }
    return std::nullopt;
}

} // namespace scanvo
