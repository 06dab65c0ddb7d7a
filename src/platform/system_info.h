#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace glyphor {

// Facts about the running system and the program's folders.
class SystemInfo
{
public:
    virtual ~SystemInfo() = default;

    // The system's product name, "Debian GNU/Linux 12 (bookworm)".
    virtual QString OSName() = 0;
    // Product name and kernel version, for the "Windows Version" box.
    virtual QString SystemVersion() = 0;
    // $XDG_DATA_HOME/Glyphor/, created when missing; ends in "/".
    virtual QString AppDir() = 0;
    // $XDG_DATA_HOME/fonts/, created when missing; ends in "/".
    virtual QString FontDir() = 0;
    // $XDG_CONFIG_HOME/Glyphor/, where the settings file is kept (not
    // created here); ends in "/".
    virtual QString SettingsDir() = 0;
    // The font folders fontconfig uses (system folders and FontDir), each
    // ending in "/".
    virtual QStringList FontFolders() = 0;
    // The volumes a user browses: "/" and removable or /mnt mounts, as roots.
    virtual QStringList Drives() = 0;
    // Raises RuntimeError 68 when the volume at root is not ready or cannot
    // be read.
    virtual void CheckDriveReady(const QString &root) = 0;
};

std::unique_ptr<SystemInfo> makeLinuxSystemInfo();

// The drive (volume root) of path among drives: the longest root that is a
// prefix of path; "/" when none is.
QString driveOfPath(const QString &path, const QStringList &drives);

} // namespace glyphor
