#include "install/add_font.h"

#include "platform/files.h"
#include "platform/font_system.h"

namespace glyphor {

void AddFontToSystem(FontSystem &fonts, const QString &fontDir, const QString &fontPath,
                     const QString &listedName)
{
    copyFile(fontPath, withTrailingSlash(fontDir) + listedName);
    fonts.BroadcastFontChange();
}

QString FontAddedText(const QString &typefaceName)
{
    return QStringLiteral(" Font '") + typefaceName + QStringLiteral("' successfully added.");
}

} // namespace glyphor
