#pragma once

#include "platform/key_backend.h"

#include <chrono>

namespace scanvo {

// The key in the system's credential store (Windows Credential Manager, the Secret Service on
// Linux) through QtKeychain. Each exchange waits a bounded time; a store that does not answer
// by then counts as unavailable.
class KeychainKeyBackend : public KeyBackend {
public:
    explicit KeychainKeyBackend(std::chrono::milliseconds wait = std::chrono::seconds(5));

    QString name() const override;
    Lookup load() override;
    bool save(const QByteArray& key) override;

private:
    std::chrono::milliseconds m_wait;
};

} // namespace scanvo
