#pragma once

#include <QtGlobal>

namespace glyphor {

// The installed fonts fontconfig lists change only when the program reloads
// them. Left to itself, fontconfig looks at its folders again every 30
// seconds from inside any listing or match (Qt's included) and then replaces
// its configuration there, under whatever another caller still holds of the
// old one, and behind the program's own record of what is installed.
// HoldFontconfigConfiguration switches that off for the current
// configuration; ReloadFontconfig keeps it off.
void HoldFontconfigConfiguration();

// Rebuilds fontconfig's configuration: every font folder's cache is read
// again, a folder whose cache is out of date is scanned and its cache
// rewritten (so other programs see the change without scanning).
void ReloadFontconfig();

// Counts the reloads: what was derived from the installed font list under
// one value is current as long as the value stays the same.
quint64 FontconfigGeneration();

} // namespace glyphor
