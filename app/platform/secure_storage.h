#pragma once

#include <QString>

#include <optional>

namespace scanvo {

// The encrypted key/value store: text values under text keys, sealed on disk.
// Reads give absent when the key is missing or the store cannot be read; writes report
// whether the value reached the disk.
class SecureStorage {
public:
    virtual ~SecureStorage() = default;
    virtual std::optional<QString> read(const QString& key) = 0;
    virtual bool write(const QString& key, const QString& value) = 0;
    // False while the stored values cannot be read at all (its key cannot be had): reads then
    // say nothing about what was stored, not that it is absent.
    virtual bool isReadable() { return true; }
    // Makes sure every write so far is on disk (called before the process ends).
    virtual void flush() {}
};

} // namespace scanvo
