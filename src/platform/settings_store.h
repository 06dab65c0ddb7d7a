#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <utility>

namespace glyphor {

// The per-user settings store: string values by application, section and key.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    // The stored value, or defaultValue when the key is missing.
    virtual QString GetSetting(const QString &appName, const QString &section, const QString &key,
                               const QString &defaultValue = {}) = 0;
    virtual void SaveSetting(const QString &appName, const QString &section, const QString &key,
                             const QString &value) = 0;
    // Several keys of one section saved together; a store that writes a
    // file writes it once.
    virtual void SaveSettings(const QString &appName, const QString &section,
                              const QList<std::pair<QString, QString>> &values)
    {
        for (const auto &[key, value] : values)
            SaveSetting(appName, section, key, value);
    }
};

// The INI file $XDG_CONFIG_HOME/<appName>/<appName>.ini, one group per
// section. A file that cannot be written raises RuntimeError.
std::unique_ptr<SettingsStore> makeIniSettingsStore();

} // namespace glyphor
