#include "platform/key_file_backend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

namespace scanvo {

KeyFileBackend::KeyFileBackend(QString path)
    : m_path(std::move(path)) {}

QString KeyFileBackend::name() const {
    return QStringLiteral("the key file ") + QDir::toNativeSeparators(m_path);
}

KeyBackend::Lookup KeyFileBackend::load() {
    QFile file(m_path);
    if (!file.exists())
        return {Status::Missing, {}};
    if (!file.open(QIODevice::ReadOnly))
        return {Status::Unavailable, {}};
    QByteArray encoded = file.readAll().trimmed();
    const QByteArray key = QByteArray::fromBase64(encoded);
    sodium_memzero(encoded.data(), size_t(encoded.size()));
    // A damaged key file is not replaced: the values sealed with its key would be lost.
    if (key.isEmpty())
        return {Status::Unavailable, {}};
    return {Status::Found, key};
}

bool KeyFileBackend::save(const QByteArray& key) {
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    QByteArray encoded = key.toBase64() + '\n';
    const bool created = createOwnerOnlyFile(m_path, encoded);
    sodium_memzero(encoded.data(), size_t(encoded.size()));
    return created;
}

} // namespace scanvo
