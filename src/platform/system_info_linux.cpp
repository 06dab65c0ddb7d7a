/*
 * Implements SystemInfo for Linux using Qt's standard paths, system info and storage queries, and
 * fontconfig. Folder paths are built under the XDG data and config homes and always end in "/".
 * AppDir raises an error when its folder cannot be made, while FontDir creates its folder quietly
 * and leaves failures to later users. FontFolders merges fontconfig's folders with FontDir and
 * drops missing folders and duplicates. Drives lists "/" first and then the user's mounts, and
 * driveOfPath maps a path to the longest of those roots that contains it.
 */
#include "platform/system_info.h"

#include "platform/files.h"
#include "platform/runtime_error.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <dirent.h>
#include <pwd.h>
#include <unistd.h>

namespace glyphor {

namespace {

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString userName()
{
    // The USER variable wins, then the effective user's password entry. When neither gives a name,
    // only mounts under /mnt count as the user's volumes.
    const QByteArray fromEnvironment = qgetenv("USER");
    if (!fromEnvironment.isEmpty())
        return QString::fromLocal8Bit(fromEnvironment);
    if (const passwd *entry = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString();
}

// True for the mounts a user browses as drives.
bool isUserVolume(const QString &root, const QString &user)
{
    // Needs the trailing slash, so a mount at /mnt itself is not matched, only the mounts beneath
    // it.
    if (root.startsWith(QLatin1String("/mnt/")))
        return true;
    if (user.isEmpty())
        return false;
    return root.startsWith(QStringLiteral("/media/%1/").arg(user))
           || root.startsWith(QStringLiteral("/run/media/%1/").arg(user));
}

class LinuxSystemInfo final : public SystemInfo
{
public:
    QString OSName() override { return QSysInfo::prettyProductName(); }

    QString SystemVersion() override
    {
        QString kernel = QSysInfo::kernelType();
        // Capitalises the kernel type for display, giving "PRODUCT, Linux VERSION".
        if (!kernel.isEmpty())
            kernel[0] = kernel[0].toUpper();
        return QSysInfo::prettyProductName() + QStringLiteral(", ") + kernel + QLatin1Char(' ')
               + QSysInfo::kernelVersion();
    }

    QString AppDir() override
    {
        const QString base = dataHome();
        const QString folder = withTrailingSlash(base + QStringLiteral("/Glyphor"));
        // Without the empty-base check, the folder would be "/Glyphor/" at the file system root.
        // isDir also rejects an existing file of that name.
        if (base.isEmpty() || !QDir().mkpath(folder) || !QFileInfo(folder).isDir())
            throw RuntimeError(Err::PathFileAccessError,
                               QStringLiteral("Path/File access error: the program's data folder "
                                              "%1 cannot be created")
                                   .arg(folder));
        return folder;
    }

    QString FontDir() override
    {
        // A font folder that cannot be made is reported by whatever lists or
        // copies into it; the program can still show the installed fonts.
        const QString folder = withTrailingSlash(dataHome() + QStringLiteral("/fonts"));
        QDir().mkpath(folder);
        return folder;
    }

    QString SettingsDir() override
    {
        return withTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                 + QStringLiteral("/Glyphor"));
    }

    QStringList FontFolders() override
    {
        QStringList folders;
        const auto addFolder = [&folders](const QString &folder) {
            if (folder.isEmpty() || !QFileInfo(folder).isDir())
                return;
            // Cleaning the path first makes "/usr/share/fonts" and "/usr/share/fonts/" compare
            // equal, so that folder is listed once.
            const QString withSlash = withTrailingSlash(QDir::cleanPath(folder));
            if (!folders.contains(withSlash))
                folders.append(withSlash);
        };
        if (FcConfig *config = FcConfigGetCurrent()) {
            if (FcStrList *dirs = FcConfigGetFontDirs(config)) {
                // FcStrListNext returns null at the end of the list. The list is then freed with
                // FcStrListDone.
                while (FcChar8 *dir = FcStrListNext(dirs))
                    addFolder(QFile::decodeName(reinterpret_cast<const char *>(dir)));
                FcStrListDone(dirs);
            }
        }
        // FontDir comes last. It is skipped when fontconfig already listed it or when it could not
        // be created.
        addFolder(FontDir());
        return folders;
    }

    QStringList Drives() override
    {
        const QString user = userName();
        QStringList roots;
        for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
            const QString root = volume.rootPath();
            // "/" is left out here and prepended after sorting, so it always comes first.
            if (root != QLatin1String("/") && isUserVolume(root, user) && !roots.contains(root))
                roots.append(root);
        }
        std::sort(roots.begin(), roots.end());
        roots.prepend(QStringLiteral("/"));
        return roots;
    }

    void CheckDriveReady(const QString &root) override
    {
        // A volume can report ready yet be unreadable, so opening its root follows as a second
        // check.
        const QStorageInfo volume(root);
        if (!volume.isValid() || !volume.isReady())
            throw RuntimeError(Err::DeviceUnavailable);
        DIR *dir = ::opendir(QFile::encodeName(root).constData());
        if (!dir)
            throw RuntimeError(Err::DeviceUnavailable);
        ::closedir(dir);
    }
};

} // namespace

std::unique_ptr<SystemInfo> makeLinuxSystemInfo()
{
    return std::make_unique<LinuxSystemInfo>();
}

QString driveOfPath(const QString &path, const QStringList &drives)
{
    QString best = QStringLiteral("/");
    for (const QString &root : drives) {
        if (root.isEmpty())
            continue;
        // Adding the slash to both sides keeps root "/mnt/usb" from matching "/mnt/usb2/x". Path
        // "/mnt/usb/a.ttf" becomes "/mnt/usb/a.ttf/", which starts with "/mnt/usb/". Its size, 8,
        // beats the 1 of "/", so it becomes best.
        const bool onDrive = withTrailingSlash(path).startsWith(withTrailingSlash(root));
        if (onDrive && root.size() > best.size())
            best = root;
    }
    return best;
}

} // namespace glyphor
