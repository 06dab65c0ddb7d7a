#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QFile;

// File services of the platform. Every failure raises RuntimeError with the
// run-time error number of the condition (53 file not found, 61 disk full,
// 70 permission denied, 75 a path longer than the system allows, 76 path
// not found, ...).
//
// File names are bytes on Linux. Every path given to these services is
// turned into bytes by encodeFileName, and every name they return was made
// by decodeFileName, so a name that is not valid UTF-8 still names its own
// file.
namespace glyphor {

// The text of a file name or path: valid UTF-8 as such; each byte that is
// not part of valid UTF-8 becomes the lone surrogate U+DC80..U+DCFF, which
// no valid UTF-8 yields, so the bytes can be had back. Drawn, such a
// character shows as a replacement character.
QString decodeFileName(const QByteArray &bytes);

// The exact bytes of a path made by decodeFileName (UTF-8 for any other).
QByteArray encodeFileName(const QString &path);

// The name as a user reads it: each byte that was not UTF-8 is U+FFFD.
QString displayFileName(const QString &name);

// A folder path ready for a file name to be appended: a path that already
// ends in "/" (a volume root such as "/") is kept, any other gets "/".
QString withTrailingSlash(const QString &folder);

// True when a file pattern such as "*.ttf" matches name, ignoring case. A
// pattern may list several, separated by ";" ("*.ttf;*.otf"): any of them
// matching is a match. The same holds for every pattern below.
bool matchesPattern(const QString &name, const QString &pattern);

// True for anything but a folder (links followed); false for a dangling link.
bool fileExists(const QString &path);
bool folderExists(const QString &path);
// True for a regular file or a link to one (not a device, pipe or folder).
bool regularFileExists(const QString &path);
// True when anything is at path, a dangling symbolic link included.
bool pathExists(const QString &path);

// Opens file on path by the path's exact bytes (QFile's own open would turn
// a name that is not UTF-8 into another name). mode is ReadOnly, or
// WriteOnly with NewOnly to create a file that must not exist yet. False on
// failure; the file then stays closed.
bool openFile(QFile &file, const QString &path, QIODevice::OpenMode mode);

// Writes all of bytes to an open file descriptor, again where a signal cut a
// write short. 0 when all were written, else the errno of the failure
// (ENOSPC on a full disk); raises nothing.
int writeFully(int fd, const QByteArray &bytes);

// Length in bytes; raises 53 when the file does not exist.
qint64 fileLength(const QString &path);

// Deletes one file; raises 53 when it does not exist.
void deleteFile(const QString &path);

// Deletes every file of folder whose name matches pattern (ignoring case);
// folders are never deleted. Returns the number of files deleted.
int deleteMatching(const QString &folder, const QString &pattern);

// Copies source to target, replacing a file of that name. The target is
// written completely before it replaces an existing file. A file at target
// that this user may not write, or that has no write permission bit at all
// (made read-only on purpose, so not replaced even by root), is left as it
// is: 75, naming the file.
void copyFile(const QString &source, const QString &target);

// Which file a path names once links are followed: two paths with the same
// identity are one file (a hard link, or a name that differs only in case on
// a file system that ignores case). nullopt when nothing is there.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};
std::optional<FileIdentity> fileIdentity(const QString &path);

// True when both files exist and hold the same bytes.
bool sameFileContent(const QString &a, const QString &b);

// Renames (moves) a file; an existing target is replaced.
void renameFile(const QString &from, const QString &to);

// Renames a file to a name nothing holds, on the same volume, without ever
// replacing what is at target, even an entry that appeared a moment before
// (a dangling link counts). 0 when moved; EEXIST when the name is taken,
// nothing moved; else the errno of the failure (EXDEV across volumes).
// Raises nothing.
int renameWithoutReplacing(const QString &from, const QString &to);

// At most maxBytes bytes from the start of the file.
QByteArray readFirstBytes(const QString &path, qint64 maxBytes);

QByteArray readWholeFile(const QString &path);

// Writes the whole content to a temporary file beside path, checks that it
// reached the disk (a full disk raises 61) and only then renames it over
// path, so path holds either the old or the new content, never a part.
// When path is a symbolic link, the file it points to is replaced and the
// link stays.
void writeFileAtomically(const QString &path, const QByteArray &content);

// While one lives, the file services note, on its thread, each step that
// makes a written file lasting: the finished file synced to the disk, its
// rename into place, the folder synced after it. Tests see through it that
// a write reached the disk before it replaced the old file.
class DiskWriteRecorder
{
public:
    enum class Step { SyncFile, Rename, SyncFolder };
    struct Entry
    {
        Step step;
        QString path; // the file or folder synced, or the file renamed
        QString to;   // where a rename put it
    };

    DiskWriteRecorder();
    ~DiskWriteRecorder();
    DiskWriteRecorder(const DiskWriteRecorder &) = delete;
    DiskWriteRecorder &operator=(const DiskWriteRecorder &) = delete;

    const std::vector<Entry> &entries() const { return m_entries; }
    // Used by the file services.
    static void note(Step step, const QString &path, const QString &to = {});

private:
    std::vector<Entry> m_entries;
    DiskWriteRecorder *m_outer = nullptr;
};

// The file a path names once every symbolic link on its last part is
// followed (also when the final target does not exist yet); path itself
// when it is no link.
QString linkTarget(const QString &path);

// Appends bytes, creating the file when missing.
void appendToFile(const QString &path, const QByteArray &bytes);

// Names (no folder) of the regular files of folder, and links to them,
// matching pattern, ignoring case, sorted without regard to case. Devices,
// pipes, sockets and dangling links are no files here. Hidden files are
// included when includeHidden. Raises 76 for a missing folder, 70 or 68 for
// one that cannot be read.
QStringList listFiles(const QString &folder, const QString &pattern, bool includeHidden = false);

// Names of the sub-folders of folder, and links to folders, sorted without
// regard to case; hidden ones are left out.
QStringList listFolders(const QString &folder);

} // namespace glyphor
