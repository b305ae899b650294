#include "platform/ini_preferences.h"

#include "platform/diagnostics.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace scanvo {

IniPreferences::IniPreferences(const QString& path)
    : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat)) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!usable())
        writeDiagnostic(QStringLiteral("preferences: %1 cannot be read; the defaults apply")
                            .arg(QDir::toNativeSeparators(path)));
}

IniPreferences::~IniPreferences() = default;

bool IniPreferences::usable() const {
    return m_settings->status() == QSettings::NoError;
}

std::optional<bool> IniPreferences::readBool(const QString& key) {
    if (!usable())
        return std::nullopt;
    const QVariant value = m_settings->value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString();
    if (value.typeId() == QMetaType::QString && (text == u"true" || text == u"false"))
        return text == u"true";
    return std::nullopt;
}

bool IniPreferences::writeBool(const QString& key, bool value) {
    return write(key, value);
}

std::optional<QStringList> IniPreferences::readStringList(const QString& key) {
    if (!usable())
        return std::nullopt;
    if (!m_settings->contains(key))
        return std::nullopt;
    // An INI file gives a list of one element back as a text, and an empty list as nothing.
    const QVariant value = m_settings->value(key);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() == QMetaType::QString)
        return QStringList{value.toString()};
    return QStringList();
}

bool IniPreferences::writeStringList(const QString& key, const QStringList& value) {
    return write(key, value);
}

bool IniPreferences::write(const QString& key, const QVariant& value) {
    if (!usable())
        return false;
    m_settings->setValue(key, value);
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError) {
        writeDiagnostic(QStringLiteral("preferences: \"%1\" not written").arg(key));
        return false;
    }
    return true;
}

void IniPreferences::flush() {
    if (usable())
        m_settings->sync();
}

} // namespace scanvo
