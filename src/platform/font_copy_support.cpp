#include "platform/font_copy_support.h"

#include "platform/files.h"
#include "platform/freetype_font.h"
#include "platform/runtime_error.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>

namespace glyphor {

class ListedFamilyReader::Library : public FreeTypeLibrary
{
};

ListedFamilyReader::ListedFamilyReader() : m_library(std::make_unique<Library>()) {}

ListedFamilyReader::~ListedFamilyReader() = default;

QString ListedFamilyReader::Family(const QString &fontPath)
{
    if (!m_library->isReady())
        return {};
    ScalableFontFile font;
    if (!font.open(*m_library, fontPath))
        return {};
    return readSfntNames(font.face(), fontPath).family;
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
    const qint64 block = qint64(st.f_frsize ? st.f_frsize : st.f_bsize);
    const qint64 available = qint64(st.f_bavail);
    DiskSpace space;
    space.usableBytes = available > 1 ? (available - 1) * block : 0;
    space.volumeRoot = volumeRootOf(folder);
    return space;
}

bool isReadOnlyFile(const QString &path)
{
    struct stat st {};
    if (::stat(encodeFileName(path).constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

} // namespace glyphor
