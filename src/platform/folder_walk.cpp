/*
 * Gives each folder an identity by device and inode and lists the sub-folders of one folder for a
 * walk that stays on one volume. Entries come from the folder's open descriptor, are checked
 * without following links and are returned sorted by path, ignoring case. Failures raise
 * RuntimeError, with a missing path reported as path not found.
 */
#include "platform/folder_walk.h"

#include "platform/files.h"
#include "platform/runtime_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphor {

namespace {

// A missing part of the path (ENOENT) and a part that is no folder (ENOTDIR) both become path not
// found; any other errno is mapped as it is.
[[noreturn]] void raiseForFolder(int err)
{
    if (err == ENOENT || err == ENOTDIR)
        throw RuntimeError(Err::PathNotFound);
    throw RuntimeError(ErrorNumberFromErrno(err));
}

bool lessIgnoringCase(const QString &a, const QString &b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    // Ties when case is ignored fall back to a case-sensitive compare, so "A" and "a" still get a
    // fixed order.
    return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

} // namespace

FolderId folderIdOf(const QString &folder)
{
    struct stat st {};
    if (::stat(encodeFileName(folder).constData(), &st) != 0)
        raiseForFolder(errno);
    // stat follows links, so a link to a folder gives the target's identity, while a path to a
    // file raises path not found.
    if (!S_ISDIR(st.st_mode))
        throw RuntimeError(Err::PathNotFound);
    return FolderId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::vector<WalkFolder> listWalkFolders(const QString &folder, std::uint64_t volume)
{
    const int fd = ::open(encodeFileName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        raiseForFolder(errno);
    DIR *stream = ::fdopendir(fd);
    if (!stream) {
        const int err = errno;
        ::close(fd);
        raiseForFolder(err);
    }
    // closedir closes the descriptor too.
    struct StreamCloser
    {
        DIR *stream;
        ~StreamCloser() { ::closedir(stream); }
    } closer{stream};

    const QString base = withTrailingSlash(folder);
    std::vector<WalkFolder> folders;
    for (;;) {
        // readdir returns null both at the end and on failure, so only a nonzero errno marks a
        // failure.
        errno = 0;
        const dirent *entry = ::readdir(stream);
        if (!entry) {
            if (errno != 0)
                raiseForFolder(errno);
            break;
        }
        const char *name = entry->d_name;
        // Hidden names, and "." and "..", are not walked into.
        if (name[0] == '.')
            continue;
        // DT_UNKNOWN entries, whose type the file system leaves unreported, go on to the fstatat
        // check.
        if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN)
            continue;
        struct stat st {};
        // Not following links: a link to a folder is no folder of the walk.
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
            continue;
        // A folder on another device, such as a mount point, is not walked into.
        if (static_cast<std::uint64_t>(st.st_dev) != volume)
            continue;
        folders.push_back(WalkFolder{base + decodeFileName(QByteArray(name)),
                                     FolderId{volume, static_cast<std::uint64_t>(st.st_ino)}});
    }
    std::sort(folders.begin(), folders.end(), [](const WalkFolder &a, const WalkFolder &b) {
        return lessIgnoringCase(a.path, b.path);
    });
    return folders;
}

} // namespace glyphor
