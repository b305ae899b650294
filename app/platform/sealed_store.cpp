#include "platform/sealed_store.h"

#include "platform/diagnostics.h"
#include "platform/key_file_backend.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <sodium.h>

namespace scanvo {

namespace {

// File layout: magic, nonce, then the sealed JSON object of all values (magic as extra data).
const QByteArray magic = QByteArrayLiteral("SCVS\x01");
constexpr qsizetype nonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr qsizetype keySize = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr qsizetype tagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

const QString credentialPlace = QStringLiteral("credential-store");
const QString keyFilePlace = QStringLiteral("key-file");

const unsigned char* bytes(const QByteArray& a) {
    return reinterpret_cast<const unsigned char*>(a.constData());
}
unsigned char* bytes(QByteArray& a) {
    return reinterpret_cast<unsigned char*>(a.data());
}

void wipe(QByteArray& a) {
    if (!a.isEmpty())
        sodium_memzero(a.data(), size_t(a.size()));
    a.clear();
}

bool writeAtomically(const QString& path, const QByteArray& content) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.write(content) == content.size() && file.commit();
}

} // namespace

SealedStore::SealedStore(QString folder, KeyPlace place, std::unique_ptr<KeyBackend> credentialStore)
    : m_folder(std::move(folder))
    , m_place(place)
    , m_credentialStore(std::move(credentialStore))
    , m_keyFile(std::make_unique<KeyFileBackend>(keyFilePath())) {
    if (sodium_init() < 0)
        qFatal("libsodium could not be initialised");
}

SealedStore::~SealedStore() {
    wipe(m_key);
}

QString SealedStore::sealedFilePath() const {
    return QDir(m_folder).filePath(QStringLiteral("secure_store.sealed"));
}

QString SealedStore::keyFilePath() const {
    return QDir(m_folder).filePath(QStringLiteral("secure_store.key"));
}

std::optional<QString> SealedStore::read(const QString& key) {
    open();
    if (m_state != State::Open)
        return std::nullopt;
    const auto found = m_values.constFind(key);
    if (found == m_values.cend())
        return std::nullopt;
    return *found;
}

bool SealedStore::isReadable() {
    open();
    return m_state == State::Open;
}

bool SealedStore::write(const QString& key, const QString& value) {
    open();
    if (m_state != State::Open) {
        writeDiagnostic(QStringLiteral("secure storage: \"%1\" not written: %2").arg(key, m_lockedReason));
        return false;
    }
    QHash<QString, QString> values = m_values;
    values.insert(key, value);
    QJsonObject object;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        object.insert(it.key(), it.value());
    QByteArray plain = QJsonDocument(object).toJson(QJsonDocument::Compact);

    QByteArray nonce(nonceSize, Qt::Uninitialized);
    randombytes_buf(nonce.data(), size_t(nonce.size()));
    QByteArray sealed(plain.size() + tagSize, Qt::Uninitialized);
    unsigned long long sealedSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(bytes(sealed), &sealedSize, bytes(plain),
                                               quint64(plain.size()), bytes(magic), quint64(magic.size()),
                                               nullptr, bytes(nonce), bytes(m_key));
    wipe(plain);
    sealed.truncate(qsizetype(sealedSize));

    if (!QDir().mkpath(m_folder) || !writeAtomically(sealedFilePath(), magic + nonce + sealed)) {
        writeDiagnostic(QStringLiteral("secure storage: \"%1\" not written: %2 cannot be replaced")
                            .arg(key, QDir::toNativeSeparators(sealedFilePath())));
        return false;
    }
    m_values = std::move(values);
    return true;
}

void SealedStore::open() {
    if (m_state != State::Unopened)
        return;
    m_state = State::Locked; // until a key is in hand (also while a credential store is asked)

    QFile placeFile(QDir(m_folder).filePath(QStringLiteral("secure_store.place")));
    QString remembered;
    if (placeFile.open(QIODevice::ReadOnly))
        remembered = QString::fromUtf8(placeFile.readAll()).trimmed();

    std::optional<QByteArray> key;
    if (m_place == KeyPlace::KeyFileOnly || remembered == keyFilePlace || !m_credentialStore) {
        key = keyFrom(*m_keyFile);
        if (key && remembered.isEmpty())
            rememberPlace(keyFilePlace);
    } else if (remembered == credentialPlace) {
        key = keyFrom(*m_credentialStore);
    } else {
        // First run: the credential store if it answers, else a key file.
        key = keyFrom(*m_credentialStore);
        if (key) {
            rememberPlace(credentialPlace);
        } else {
            writeDiagnostic(
                QStringLiteral("secure storage: %1; the key is kept in %2, readable by its owner only")
                    .arg(m_lockedReason, m_keyFile->name()));
            m_lockedReason.clear();
            key = keyFrom(*m_keyFile);
            if (key)
                rememberPlace(keyFilePlace);
        }
    }
    if (!key) {
        if (m_lockedReason.isEmpty())
            m_lockedReason = QStringLiteral("its key cannot be had");
        writeDiagnostic(
            QStringLiteral("secure storage: %1; stored values read as absent and writes fail for this run")
                .arg(m_lockedReason));
        return;
    }
    m_key = *key;
    wipe(*key);
    m_state = State::Open;
    loadValues();
}

std::optional<QByteArray> SealedStore::keyFrom(KeyBackend& backend) {
    const KeyBackend::Lookup lookup = backend.load();
    switch (lookup.status) {
    case KeyBackend::Status::Found:
        if (lookup.key.size() == keySize)
            return lookup.key;
        m_lockedReason = backend.name() + QStringLiteral(" holds a key of the wrong size");
        return std::nullopt;
    case KeyBackend::Status::Unavailable:
        m_lockedReason = backend.name() + QStringLiteral(" does not answer");
        return std::nullopt;
    case KeyBackend::Status::Missing:
        break;
    }
    // A new key only while nothing is sealed yet: a sealed file is never sealed again under
    // a key other than its own.
    if (QFile::exists(sealedFilePath())) {
        m_lockedReason = backend.name() + QStringLiteral(" no longer holds the key of the sealed file");
        return std::nullopt;
    }
    QByteArray fresh(keySize, Qt::Uninitialized);
    crypto_aead_xchacha20poly1305_ietf_keygen(bytes(fresh));
    if (!backend.save(fresh)) {
        wipe(fresh);
        m_lockedReason = backend.name() + QStringLiteral(" does not take a new key");
        return std::nullopt;
    }
    return fresh;
}

void SealedStore::loadValues() {
    QFile file(sealedFilePath());
    if (!file.exists())
        return;
    const auto damaged = [this](const QString& why) {
        writeDiagnostic(
            QStringLiteral("secure storage: %1 %2; its values read as absent and it is replaced on the "
                           "next write")
                .arg(QDir::toNativeSeparators(sealedFilePath()), why));
        m_values.clear();
    };
    if (!file.open(QIODevice::ReadOnly))
        return damaged(QStringLiteral("cannot be read"));
    const QByteArray content = file.readAll();
    if (content.size() < magic.size() + nonceSize + tagSize || !content.startsWith(magic))
        return damaged(QStringLiteral("is not a sealed store"));
    const QByteArray nonce = content.mid(magic.size(), nonceSize);
    const QByteArray sealed = content.mid(magic.size() + nonceSize);
    QByteArray plain(sealed.size() - tagSize, Qt::Uninitialized);
    unsigned long long plainSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(bytes(plain), &plainSize, nullptr, bytes(sealed),
                                                   quint64(sealed.size()), bytes(magic),
                                                   quint64(magic.size()), bytes(nonce), bytes(m_key)) != 0)
        return damaged(QStringLiteral("fails its integrity check"));
    plain.truncate(qsizetype(plainSize));
    const QJsonDocument document = QJsonDocument::fromJson(plain);
    wipe(plain);
    if (!document.isObject())
        return damaged(QStringLiteral("holds no table of values"));
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.value().isString())
            m_values.insert(it.key(), it.value().toString());
}

bool SealedStore::rememberPlace(const QString& place) {
    return QDir().mkpath(m_folder) &&
           writeAtomically(QDir(m_folder).filePath(QStringLiteral("secure_store.place")), place.toUtf8());
}

} // namespace scanvo
