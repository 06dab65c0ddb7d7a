#include "platform/font_copy_support.h"

#include "platform/files.h"
#include "platform/runtime_error.h"
#include "platform/sfnt_name_file.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <limits>

namespace glyphor {

QString ListedFamily(const QString &fontPath)
{
    const std::optional<SfntNames> names = readSfntNamesOfFile(fontPath);
    return names ? names->family : QString();
}

namespace {

// The mount point holding folder: the highest parent on the same device.
// (Reading the mount table instead is slow where there are many mounts.)
QString volumeRootOf(const QString &folder)
{
    QString path = QDir(folder).canonicalPath();
    struct stat st {};
    if (path.isEmpty() || ::stat(encodeFileName(path).constData(), &st) != 0)
        return folder;
    while (path != QLatin1String("/")) {
        const QString parent = QFileInfo(path).path();
        struct stat up {};
        if (::stat(encodeFileName(parent).constData(), &up) != 0 || up.st_dev != st.st_dev)
            break;
        path = parent;
    }
    return path;
}

} // namespace

DiskSpace UsableDiskSpace(const QString &folder)
{
    if (!folderExists(folder))
        throw RuntimeError(Err::PathNotFound);
    struct statvfs st {};
    if (::statvfs(encodeFileName(folder).constData(), &st) != 0)
        throw RuntimeError(errno == ENOENT ? Err::PathNotFound : Err::DeviceUnavailable);
    DiskSpace space;
    space.usableBytes = UsableBytes(st.f_frsize ? st.f_frsize : st.f_bsize, st.f_bavail);
    space.volumeRoot = volumeRootOf(folder);
    return space;
}

qint64 UsableBytes(quint64 blockSize, quint64 availableBlocks)
{
    if (availableBlocks <= 1)
        return 0;
    const quint64 blocks = availableBlocks - 1;
    // No volume has this much room, but the product must not wrap.
    constexpr auto most = quint64(std::numeric_limits<qint64>::max());
    if (blockSize != 0 && blocks > most / blockSize)
        return std::numeric_limits<qint64>::max();
    return qint64(blocks * blockSize);
}

} // namespace glyphor
