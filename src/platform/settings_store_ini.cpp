#include "platform/settings_store.h"

#include "platform/runtime_error.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace glyphor {

namespace {

class IniSettingsStore final : public SettingsStore
{
public:
    QString GetSetting(const QString &appName, const QString &section, const QString &key,
                       const QString &defaultValue) override
    {
        QSettings settings(iniPath(appName), QSettings::IniFormat);
        settings.beginGroup(section);
        if (!settings.contains(key))
            return defaultValue;
        return asText(settings.value(key));
    }

    void SaveSetting(const QString &appName, const QString &section, const QString &key,
                     const QString &value) override
    {
        const QString path = iniPath(appName);
        QSettings settings(path, QSettings::IniFormat);
        settings.beginGroup(section);
        const std::optional<QVariant> previous =
            settings.contains(key) ? std::optional<QVariant>(settings.value(key)) : std::nullopt;
        // Stored as a string value so that Qt quotes and escapes it; it then
        // reads back unchanged whatever commas, quotes or "@" it holds.
        settings.setValue(key, QVariant(value));
        settings.sync();
        const QSettings::Status status = settings.status();
        if (status == QSettings::NoError)
            return;
        // Qt keeps the unsaved value in a cache shared by the whole process;
        // putting the old one back keeps later reads true to the file.
        if (previous)
            settings.setValue(key, *previous);
        else
            settings.remove(key);
        switch (status) {
        case QSettings::NoError:
            return;
        case QSettings::AccessError:
            throw RuntimeError(Err::PermissionDenied);
        case QSettings::FormatError:
            throw RuntimeError(Err::PathFileAccessError,
                               QStringLiteral("Path/File access error: the settings file %1 is "
                                              "not in a readable form and was not changed")
                                   .arg(path));
        }
    }

private:
    static QString iniPath(const QString &appName)
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
               + QLatin1Char('/') + appName + QLatin1Char('/') + appName
               + QStringLiteral(".ini");
    }

    // A hand-edited value may read as a list (an unquoted comma) or as some
    // other type ("@Variant(...)"); every one of them still reads as text.
    static QString asText(const QVariant &value)
    {
        if (value.typeId() == QMetaType::QStringList)
            return value.toStringList().join(QStringLiteral(", "));
        if (value.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(value.toByteArray());
        if (value.canConvert<QString>())
            return value.toString();
        return QString();
    }
};

} // namespace

std::unique_ptr<SettingsStore> makeIniSettingsStore()
{
    return std::make_unique<IniSettingsStore>();
}

} // namespace glyphor
