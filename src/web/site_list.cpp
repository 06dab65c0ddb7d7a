#include "web/site_list.h"

#include "base/globals.h"
#include "base/list_file.h"
#include "platform/files.h"
#include "platform/runtime_error.h"

namespace glyphor {

QString SiteListPath(const Globals &g)
{
    return g.AppDir + QStringLiteral("url.txt");
}

QString SiteScratchPath(const Globals &g)
{
    return g.AppDir + QStringLiteral("tmp.txt");
}

QString SiteAddressFor(const QString &path, const QString &name)
{
    // The menu was built from the file; a file gone since then is an error,
    // not a site without an address.
    if (!fileExists(path))
        throw RuntimeError(Err::FileNotFound);
    QString address;
    for (const ListRecord &record : readListFile(path)) {
        if (record.first == name)
            address = record.second;
    }
    return address;
}

} // namespace glyphor
