#pragma once

#include <QByteArray>
#include <QString>

namespace scanvo {

// A place that keeps the encrypted store's key: the system's credential store or a key file.
class KeyBackend {
public:
    enum class Status {
        Found,       // the key is there
        Missing,     // the place answers and holds no key
        Unavailable, // the place does not answer (locked, gone, broken)
    };
    struct Lookup {
        Status status = Status::Unavailable;
        QByteArray key;
    };

    virtual ~KeyBackend() = default;
    // How diagnostic lines name the place.
    virtual QString name() const = 0;
    virtual Lookup load() = 0;
    // Stores a new key; false when the place does not take it.
    virtual bool save(const QByteArray& key) = 0;
};

} // namespace scanvo
