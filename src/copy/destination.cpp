#include "copy/destination.h"

#include "platform/dialogs.h"

namespace glyphor {

QString BrowseForDestination(Dialogs &dialogs)
{
    return dialogs.BrowseForFolder(QStringLiteral("Select the destination folder"));
}

} // namespace glyphor
