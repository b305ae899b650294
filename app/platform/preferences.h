#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace scanvo {

// The plain preferences store: typed booleans and text lists under text keys.
class Preferences {
public:
    virtual ~Preferences() = default;
    virtual std::optional<bool> readBool(const QString& key) = 0;
    virtual bool writeBool(const QString& key, bool value) = 0;
    virtual std::optional<QStringList> readStringList(const QString& key) = 0;
    virtual bool writeStringList(const QString& key, const QStringList& value) = 0;
    // Makes sure every write so far is on disk (called before the process ends).
    virtual void flush() {}
};

} // namespace scanvo
