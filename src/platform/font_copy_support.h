#pragma once

#include <QString>

namespace glyphor {

// The family a font file is listed under among the installed typefaces
// (fontconfig's first family name for it), read from the file's name table
// with plain reads, so that no resource file has to be written beside it and
// no font face is opened. Empty when the file is missing, unreadable or not
// a scalable font.
QString ListedFamily(const QString &fontPath);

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

// The usable bytes of a volume with availableBlocks blocks of blockSize
// bytes free for this user: one block stays in reserve; 0 when no more than
// that one is free.
qint64 UsableBytes(quint64 blockSize, quint64 availableBlocks);

} // namespace glyphor
