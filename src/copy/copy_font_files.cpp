/*
 * Builds the table of font files to copy, matches the checked typefaces against it, and copies one
 * file at a time after checking the destination has room. BuildFontFileTable reads each file's
 * second name; MatchCheckedTypefaces turns that table and the checked names into the files to copy
 * and the names with none. The text helpers build the low-space prompt, the no-files report and
 * the summary line, and CopyFontFile shows the prompt through the given dialogs.
 */
#include "copy/copy_font_files.h"

#include "base/error_advice.h"
#include "base/font_files.h"
#include "catalog/sorted_list.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/runtime_error.h"

#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QLocale>
#include <QSet>

namespace glyphor {

std::vector<FontFileEntry> BuildFontFileTable(const QStringList &folders,
                                              const std::function<QString(const QString &)> &secondNameOf,
                                              const std::function<void(int)> &progress)
{
    QStringList paths;
    QSet<QString> seen;
    for (const QString &folder : folders) {
        QStringList names;
        // An unreadable folder is skipped rather than ending the whole table.
        try {
            names = listFiles(folder, FontFilePattern);
        } catch (const RuntimeError &) {
            // A font folder that went away or cannot be read has no files to copy.
            continue;
        }
        const QString base = withTrailingSlash(folder);
        for (const QString &name : names) {
            const QString path = base + name;
            // The same folder listed twice would give each path twice; seen keeps the first.
            if (!seen.contains(path)) {
                seen.insert(path);
                paths.append(path);
            }
        }
    }

    std::vector<FontFileEntry> table;
    table.reserve(std::size_t(paths.size()));
    const qsizetype n = paths.size();
    for (qsizetype l = 0; l < n; ++l) {
        // With 3 files progress gets 33, 66 and 100; an empty list never enters the loop, so n is
        // never a divisor of zero.
        if (progress)
            progress(int((l + 1) * 100 / n));
        table.push_back(FontFileEntry{paths.at(l), secondNameOf(paths.at(l))});
    }
    return table;
}

CopyMatch MatchCheckedTypefaces(const std::vector<FontFileEntry> &table, const QStringList &checked,
                                SortedList &lstDupes)
{
    CopyMatch match;
    lstDupes.Clear();
    for (const QString &typeface : checked) {
        bool found = false;
        for (const FontFileEntry &entry : table) {
            // An empty typeface never matches and so always lands in withoutFiles.
            if (typeface.isEmpty() || !entry.secondName.contains(typeface, Qt::CaseSensitive))
                continue;
            found = true;
            // Paths are compared exactly: on Linux two names that differ in
            // case are two files.
            if (!match.typefaceOf.contains(entry.path)) {
                match.typefaceOf.insert(entry.path, typeface);
                lstDupes.Insert(entry.path);
            }
        }
        if (!found)
            match.withoutFiles.append(typeface);
    }
    return match;
}

QString FormatByteCount(qint64 n)
{
    const bool negative = n < 0;
    QString digits = QString::number(negative ? -n : n);
    // Short numbers are padded with zeros: 5 becomes "005".
    while (digits.size() < 3)
        digits.prepend(QLatin1Char('0'));
    const QString separator = QLocale().groupSeparator();
    // Separators go in from the right every three digits: "1234567" becomes "1234,567", then
    // "1,234,567".
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, separator);
    return negative ? QLatin1Char('-') + digits : digits;
}

QString LowSpacePrompt(const QString &volume, const QString &typeface, qint64 needed, qint64 usable,
                       const QString &crLf)
{
    return QStringLiteral("Problem:  The destination drive, ") + volume
           + QStringLiteral(", does not have enough free disk space.  The font '") + typeface
           + QStringLiteral("' needs ") + FormatByteCount(needed) + QStringLiteral(" bytes free,")
           + QStringLiteral(" but there is only ") + FormatByteCount(usable)
           + QStringLiteral(" bytes free.") + crLf + crLf
           + QStringLiteral("Solution:  Either put in another disk with enough available disk space "
                            "and press 'Retry', or press 'Cancel' to stop this copy process.");
}

QString NoFilesMessage(const QStringList &typefaces, const QString &crLf)
{
    if (typefaces.size() == 1)
        return QStringLiteral("Unable to find any associated files for font ") + typefaces.first()
               + QStringLiteral(".") + crLf + crLf
               + QStringLiteral("This may be a screen font without any corresponding TrueType font "
                                "files or it may have other font files missing.");
    return QStringLiteral("Unable to find any associated files for fonts ")
           + typefaces.join(QStringLiteral(", ")) + QStringLiteral(".") + crLf + crLf
           + QStringLiteral("These may be screen fonts without any corresponding TrueType font "
                            "files or it may have other font files missing.");
}

QString CopiedSummary(int j, const QString &folder)
{
    // More than one file takes the plural; the leading space is part of the status text.
    return QStringLiteral(" Successfully copied ") + QString::number(j)
           + (j > 1 ? QStringLiteral(" font files to ") : QStringLiteral(" font file to ")) + folder;
}

CopyResult CopyFontFile(const QString &source, const QString &destination, const QString &typeface,
                        Dialogs &dialogs, const QString &crLf, const FreeSpaceSource &freeSpace)
{
    try {
        // Paths keep their case: on Linux a lower-cased name can be another file.
        const QString folder = QFileInfo(destination).path();
        DiskSpace space = freeSpace(folder);
        qint64 needed = fileLength(source);
        // Room equal to the file's length is not enough: 100 bytes needed with 100 usable still
        // prompts.
        while (needed >= space.usableBytes) {
            const int answer =
                dialogs.MsgBox(LowSpacePrompt(space.volumeRoot, typeface, needed, space.usableBytes, crLf),
                               Mb::RetryCancel + Mb::Information, QStringLiteral("Please Note"));
            // Any answer but Retry ends the copy of this file as cancelled.
            if (answer != MbResult::Retry)
                return CopyResult::Cancelled;
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            try {
                space = freeSpace(folder);
            } catch (...) {
                QGuiApplication::restoreOverrideCursor();
                throw;
            }
            QGuiApplication::restoreOverrideCursor();
            // The source's length is read again too, in case it changed while the prompt was open.
            needed = fileLength(source);
        }
        copyFile(source, destination);
        return CopyResult::Copied;
    } catch (const RuntimeError &error) {
        ReportError(dialogs, error);
        return CopyResult::Failed;
    }
}

} // namespace glyphor
