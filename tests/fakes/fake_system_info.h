/*
 * System facts returned exactly as the test sets them. AppDir throws RuntimeError carrying
 * appDirError when that is nonzero. CheckDriveReady throws DeviceUnavailable for any root listed
 * in notReady and does nothing otherwise. By default there is one drive, "/", and it is ready.
 */
#pragma once

#include "platform/runtime_error.h"
#include "platform/system_info.h"

#include <QSet>

namespace glyphor::test {

// System facts the test chooses; folders are real temporary folders.
class FakeSystemInfo : public SystemInfo
{
public:
    QString OSName() override { return osName; }
    QString SystemVersion() override { return systemVersion; }
    QString AppDir() override
    {
        // Thrown before appDir is read, so a set error wins over any folder the test also gave.
        if (appDirError)
            throw RuntimeError(appDirError);
        return appDir;
    }
    QString FontDir() override { return fontDir; }
    QString SettingsDir() override { return settingsDir; }
    QStringList FontFolders() override { return fontFolders; }
    QStringList Drives() override { return drives; }
    void CheckDriveReady(const QString &root) override
    {
        // The root must match an entry exactly; a trailing slash makes it a different root.
        if (notReady.contains(root))
            throw RuntimeError(Err::DeviceUnavailable);
    }

    QString osName = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    QString systemVersion = QStringLiteral("Debian GNU/Linux 12 (bookworm), Linux 6.1.0");
    QString appDir;
    int appDirError = 0; // the error AppDir() raises, 0 for none
    QString fontDir;
    QString settingsDir;
    QStringList fontFolders;
    QStringList drives = {QStringLiteral("/")};
    QSet<QString> notReady;
};

} // namespace glyphor::test
