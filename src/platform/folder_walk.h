#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace glyphor {

// Folders as a search for files walks them: it stays on one volume and
// never follows a symbolic link to a folder, so a link loop, a link to "/"
// or a mount of /proc below the start cannot send it astray.

// Which folder a path names, whatever way leads to it.
struct FolderId
{
    std::uint64_t volume = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FolderId &, const FolderId &) = default;
};

inline size_t qHash(const FolderId &id, size_t seed = 0) noexcept
{
    return ::qHash(id.inode, seed) ^ ::qHash(id.volume, seed);
}

struct WalkFolder
{
    QString path;
    FolderId id;
};

// The folder a path names (links followed, since the user chose it).
// Raises RuntimeError: 76 when it does not exist or is no folder, 70 when it
// cannot be reached.
FolderId folderIdOf(const QString &folder);

// folder's sub-folders that lie on volume: real folders, no symbolic links,
// no hidden (dot) names, by full path sorted without regard to case. A name
// that is not UTF-8 keeps its bytes (decodeFileName). Raises RuntimeError
// when folder itself cannot be read (76 missing, 70 permission).
std::vector<WalkFolder> listWalkFolders(const QString &folder, std::uint64_t volume);

} // namespace glyphor
