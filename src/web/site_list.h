#pragma once

#include <QString>

namespace glyphor {

struct Globals;

// url.txt in AppDir: the related sites, a record of name and address each.
QString SiteListPath(const Globals &g);
// tmp.txt in AppDir, which a removal writes before it replaces url.txt.
QString SiteScratchPath(const Globals &g);

// The address of the site chosen from the menu by its name: of the records
// named name exactly (case matters) the last one wins; "" when none is.
// Raises RuntimeError 53 when the file is missing, and any read error.
QString SiteAddressFor(const QString &path, const QString &name);

} // namespace glyphor
