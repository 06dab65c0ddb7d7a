/*
 * Asks for a destination folder starting from the last one; a cancelled dialog leaves the
 * remembered folder unchanged.
 */
#include "copy/destination.h"

#include "platform/dialogs.h"

namespace glyphor {

QString BrowseForDestination(Dialogs &dialogs, QString &lastDestination)
{
    const QString chosen = dialogs.BrowseForFolder(QStringLiteral("Select the destination folder"), lastDestination);
    if (!chosen.isEmpty())
        lastDestination = chosen;
    return chosen;
}

} // namespace glyphor
