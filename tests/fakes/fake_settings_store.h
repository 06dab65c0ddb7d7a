/*
 * Settings held in memory under "app/section/key" keys. A missing key answers the caller's
 * default, and each save call counts as one write of the settings file.
 */
#pragma once

#include "platform/settings_store.h"

#include <QMap>

namespace glyphor::test {

class FakeSettingsStore : public SettingsStore
{
public:
    QString GetSetting(const QString &appName, const QString &section, const QString &key,
                       const QString &defaultValue = {}) override
    {
        // The default is returned only when the key is absent. A stored empty value is returned as
        // empty.
        return values.value(appName + u'/' + section + u'/' + key, defaultValue);
    }
    void SaveSetting(const QString &appName, const QString &section, const QString &key,
                     const QString &value) override
    {
        ++writes;
        values.insert(appName + u'/' + section + u'/' + key, value);
    }
    void SaveSettings(const QString &appName, const QString &section,
                      const QList<std::pair<QString, QString>> &saved) override
    {
        // A batch counts as one write however many pairs it holds, including none.
        ++writes;
        for (const auto &[key, value] : saved)
            values.insert(appName + u'/' + section + u'/' + key, value);
    }

    QMap<QString, QString> values; // "Glyphor/Settings/Tab" -> "1"
    // Writes of the settings file, as the INI store would make them.
    int writes = 0;
};

} // namespace glyphor::test
