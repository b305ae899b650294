#pragma once

#include "platform/preferences.h"

#include <memory>

class QSettings;

namespace scanvo {

// The preferences store as a QSettings INI file. A file that cannot be read or parsed gives
// the defaults (every key absent); it is not overwritten by a later write either.
class IniPreferences : public Preferences {
public:
    explicit IniPreferences(const QString& path);
    ~IniPreferences() override;

    std::optional<bool> readBool(const QString& key) override;
    bool writeBool(const QString& key, bool value) override;
    std::optional<QStringList> readStringList(const QString& key) override;
    bool writeStringList(const QString& key, const QStringList& value) override;
    void flush() override;

private:
    bool usable() const;
    bool write(const QString& key, const QVariant& value);

    std::unique_ptr<QSettings> m_settings;
};

} // namespace scanvo
