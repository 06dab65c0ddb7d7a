/*
 * Gives the running program its name, version, desktop entry and window icon, the icon made from
 * one image of the program's resources in two sizes.
 */
#include "app/app_identity.h"

#include "base/globals.h"
#include "base/project_info.h"

#include <QGuiApplication>
#include <QIcon>

namespace glyphor {

QIcon ProgramIcon()
{
    QIcon icon;
    // Each size is looked up at a path holding the size twice and the desktop id, for example
    // 48x48 then 256x256.
    for (const int size : {48, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/%2.png").arg(size).arg(DesktopId),
                     QSize(size, size));
    return icon;
}

void SetUpApplicationIdentity()
{
    QGuiApplication::setApplicationName(AppName);
    QGuiApplication::setApplicationVersion(VersionNumber);
    QGuiApplication::setDesktopFileName(DesktopId);
    QGuiApplication::setWindowIcon(ProgramIcon());
}

} // namespace glyphor
