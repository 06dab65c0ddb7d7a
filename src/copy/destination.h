#pragma once

#include <QString>

namespace glyphor {

class Dialogs;

// The copy's destination from the system folder chooser titled "Select the
// destination folder", opening at lastDestination, the folder chosen the
// last time (the home folder the first time); "" when the user cancels. A
// folder chosen becomes lastDestination.
QString BrowseForDestination(Dialogs &dialogs, QString &lastDestination);

} // namespace glyphor
