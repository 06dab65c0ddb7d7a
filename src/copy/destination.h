#pragma once

#include <QString>

namespace glyphor {

class Dialogs;

// The copy's destination from the system folder chooser titled "Select the
// destination folder"; "" when the user cancels.
QString BrowseForDestination(Dialogs &dialogs);

} // namespace glyphor
