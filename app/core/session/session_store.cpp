#include "core/session/session_store.h"

namespace scanvo {

void SessionStore::set(const QString& key, const QJsonValue& value) {
    m_values.insert(key, value);
}

std::optional<QJsonValue> SessionStore::value(const QString& key) const {
    const auto found = m_values.constFind(key);
    if (found == m_values.cend() || found->isNull() || found->isUndefined())
        return std::nullopt;
    return *found;
}

} // namespace scanvo
