#pragma once

#include "platform/font_copy_support.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace glyphor {

class Dialogs;
class SortedList;

// One font file of the font folders and the family it is listed under
// among the installed typefaces (empty when it cannot be read).
struct FontFileEntry
{
    QString path;
    QString secondName;
};

// The font files (FontFilePattern) of every folder, each path once, in folder
// order and within a folder in list-box order. secondNameOf reads a file's
// family; progress gets the percentage done before each file.
std::vector<FontFileEntry> BuildFontFileTable(const QStringList &folders,
                                              const std::function<QString(const QString &)> &secondNameOf,
                                              const std::function<void(int)> &progress);

// What the checked typefaces take from the table.
struct CopyMatch
{
    // The typeface each file to copy is named by: the first checked one its
    // second name contains.
    QHash<QString, QString> typefaceOf;
    // Checked typefaces that no second name contains, in checked order.
    QStringList withoutFiles;
};

// Matches by a case-sensitive substring test of the second name, so a
// family takes the files fontconfig lists under it (Condensed, Light ...)
// and families whose names contain it. lstDupes is emptied and ends up
// holding each file to copy once, in its sorted order.
CopyMatch MatchCheckedTypefaces(const std::vector<FontFileEntry> &table, const QStringList &checked,
                                SortedList &lstDupes);

// n in decimal with the locale's thousands separator and at least three
// digits ("##,###,000"): 0 gives "000", 65536 gives "65,536".
QString FormatByteCount(qint64 n);

// The low-space prompt's text.
QString LowSpacePrompt(const QString &volume, const QString &typeface, qint64 needed, qint64 usable,
                       const QString &crLf);

// The report on checked typefaces without files, singular or plural.
QString NoFilesMessage(const QStringList &typefaces, const QString &crLf);

// The status line after j (at least 1) files were copied to folder.
QString CopiedSummary(int j, const QString &folder);

enum class CopyResult { Copied, Cancelled, Failed };

// Where a copy learns the room it may take in a folder (UsableDiskSpace).
using FreeSpaceSource = std::function<DiskSpace(const QString &folder)>;

// Copies source to destination (a full file path) when the room freeSpace
// gives for the destination's folder exceeds the file's length, else asks
// Retry (asking freeSpace again) or Cancel. The file is written under a
// temporary name and renamed when complete, so a failure never leaves a
// half file under its name; an existing read-only file is not replaced. A
// failure is reported in the "Please Note" box.
CopyResult CopyFontFile(const QString &source, const QString &destination, const QString &typeface,
                        Dialogs &dialogs, const QString &crLf, const FreeSpaceSource &freeSpace);

} // namespace glyphor
