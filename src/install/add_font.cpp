/*
 * Installs a font file into the user's font folder and builds the texts shown around that install.
 * AddFontToSystem settles on Added, Kept or Declined by comparing the target's bytes with the
 * source and, for a different file of that name, asking the user through Dialogs before copyFile
 * replaces it. The font change is announced after a copy and after a kept file alike, but not
 * after a refusal.
 */
#include "install/add_font.h"

#include "catalog/fot_reader.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/font_system.h"

#include <QFileInfo>

namespace glyphor {

AddFontResult AddFontToSystem(FontSystem &fonts, Dialogs &dialogs, const QString &fontDir,
                              const QString &fontPath, const QString &listedName, const QString &crLf)
{
    const QString target = withTrailingSlash(fontDir) + listedName;
    AddFontResult result = AddFontResult::Added;
    // Only a regular file is compared byte for byte; any other non-folder of that name leads to
    // the question.
    if (regularFileExists(target) && sameFileContent(fontPath, target)) {
        result = AddFontResult::Kept;
    } else if (fileExists(target)) {
        // Another font of the same file name would be gone for good.
        if (dialogs.MsgBox(ReplaceFontQuestion(target, fontPath, crLf),
                           Mb::YesNo + Mb::Question + Mb::DefaultButton2, QStringLiteral("Please Note"))
            != MbResult::Yes)
            return AddFontResult::Declined;
    }
    // Kept skips the copy, so an identical installed file is never rewritten.
    if (result == AddFontResult::Added)
        copyFile(fontPath, target);
    fonts.BroadcastFontChange();
    return result;
}

QString ReplaceFontQuestion(const QString &installedPath, const QString &fontPath, const QString &crLf)
{
    return QStringLiteral("Your font folder already holds a different font file named ")
           + displayFileName(QFileInfo(installedPath).fileName()) + QStringLiteral(":") + crLf
           + displayFileName(installedPath) + crLf + crLf + QStringLiteral("Replace it with ")
           + displayFileName(fontPath) + QStringLiteral("?");
}

std::optional<QString> ShownFontTypeface(const QString &resourcePath, const QString &fontPath)
{
    // A resource made from a different font file counts as none.
    if (!regularFileExists(resourcePath) || fontPathOfResource(resourcePath) != fontPath)
        return std::nullopt;
    // ReadFOTFaceName also fills a second name; only the first is returned.
    QString secondName;
    return ReadFOTFaceName(resourcePath, secondName);
}

QString NotAFontText(const QString &fontPath)
{
    return QStringLiteral("Nothing was added: ") + displayFileName(fontPath)
           + QStringLiteral(" is not a usable font file.");
}

QString FontAddedText(const QString &typefaceName)
{
    return QStringLiteral(" Font '") + typefaceName + QStringLiteral("' successfully added.");
}

} // namespace glyphor
