#pragma once

#include <QString>

#include <memory>

namespace glyphor {

// The family a font file is listed under among the installed typefaces
// (fontconfig's first family name for it), read from the file itself, so
// that no resource file has to be written beside it. One FreeType instance
// serves every file of a run.
class ListedFamilyReader
{
public:
    ListedFamilyReader();
    ~ListedFamilyReader();
    ListedFamilyReader(const ListedFamilyReader &) = delete;
    ListedFamilyReader &operator=(const ListedFamilyReader &) = delete;

    // Empty when the file is missing, unreadable or not a scalable font.
    QString Family(const QString &fontPath);

private:
    class Library;
    std::unique_ptr<Library> m_library;
};

// The room a copy into folder may take: the bytes available to this user on
// folder's volume less one block, which stays in reserve (0 when not even
// that much is free), and the volume's root. Raises RuntimeError 76 when the
// folder does not exist, 68 when its volume cannot be asked.
struct DiskSpace
{
    qint64 usableBytes = 0;
    QString volumeRoot;
};
DiskSpace UsableDiskSpace(const QString &folder);

// True when a file is at path and nobody may write it (no write permission
// bit is set), whoever asks: such a file was made read-only on purpose, and
// a copy must not replace it, even for root.
bool isReadOnlyFile(const QString &path);

} // namespace glyphor
