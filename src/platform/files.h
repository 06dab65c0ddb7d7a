#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// File services of the platform. Every failure raises RuntimeError with the
// run-time error number of the condition (53 file not found, 61 disk full,
// 70 permission denied, 76 path not found, ...).
namespace glyphor {

// A folder path ready for a file name to be appended: a path that already
// ends in "/" (a volume root such as "/") is kept, any other gets "/".
QString withTrailingSlash(const QString &folder);

// True when a file pattern such as "*.ttf" matches name, ignoring case.
bool matchesPattern(const QString &name, const QString &pattern);

bool fileExists(const QString &path);
bool folderExists(const QString &path);

// Length in bytes; raises 53 when the file does not exist.
qint64 fileLength(const QString &path);

// Deletes one file; raises 53 when it does not exist.
void deleteFile(const QString &path);

// Deletes every file of folder whose name matches pattern (ignoring case);
// folders are never deleted. Returns the number of files deleted.
int deleteMatching(const QString &folder, const QString &pattern);

// Copies source to target, replacing a file of that name. The target is
// written completely before it replaces an existing file.
void copyFile(const QString &source, const QString &target);

// Renames (moves) a file; an existing target is replaced.
void renameFile(const QString &from, const QString &to);

// At most maxBytes bytes from the start of the file.
QByteArray readFirstBytes(const QString &path, qint64 maxBytes);

QByteArray readWholeFile(const QString &path);

// Writes the whole content to a temporary file beside path and renames it
// over path, so path holds either the old or the new content, never a part.
void writeFileAtomically(const QString &path, const QByteArray &content);

// Appends bytes, creating the file when missing.
void appendToFile(const QString &path, const QByteArray &bytes);

// Names (no folder) of the files of folder matching pattern, ignoring case,
// sorted without regard to case. Hidden files are included when
// includeHidden. Raises 76 for a missing folder, 70 or 68 for one that
// cannot be read.
QStringList listFiles(const QString &folder, const QString &pattern, bool includeHidden = false);

// Names of the sub-folders of folder, sorted without regard to case.
QStringList listFolders(const QString &folder);

} // namespace glyphor
