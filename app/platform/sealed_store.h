#pragma once

#include "platform/key_backend.h"
#include "platform/secure_storage.h"

#include <QHash>

#include <memory>

namespace scanvo {

// The encrypted key/value store: every value in one file, sealed as a whole with
// XChaCha20-Poly1305 under a 32-byte key kept in the credential store, or where none answers,
// in an owner-only key file. The place of the key is chosen once and remembered; when it stops
// answering in a later run, values read as absent and writes fail for that run, and the sealed
// file stays as it is (it is never sealed again under a new key). A damaged sealed file reads
// as empty and is replaced on the next write. Files are replaced atomically.
class SealedStore : public SecureStorage {
public:
    enum class KeyPlace { CredentialStoreFirst, KeyFileOnly };

    // `folder` holds the sealed file, the note of the chosen place and the key file.
    SealedStore(QString folder, KeyPlace place, std::unique_ptr<KeyBackend> credentialStore);
    ~SealedStore() override;

    std::optional<QString> read(const QString& key) override;
    bool write(const QString& key, const QString& value) override;
    bool isReadable() override;

    QString sealedFilePath() const;
    QString keyFilePath() const;

private:
    enum class State { Unopened, Open, Locked };

    void open();
    // The key of `backend`, made there when it has none and nothing is sealed yet.
    std::optional<QByteArray> keyFrom(KeyBackend& backend);
    void loadValues();
    bool rememberPlace(const QString& place);

    QString m_folder;
    KeyPlace m_place;
    std::unique_ptr<KeyBackend> m_credentialStore;
    std::unique_ptr<KeyBackend> m_keyFile;
    State m_state = State::Unopened;
    QString m_lockedReason;
    QByteArray m_key;
    QHash<QString, QString> m_values;
};

} // namespace scanvo
