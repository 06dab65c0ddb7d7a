#pragma once

#include "platform/files.h"

#include <QString>

#include <optional>
#include <vector>

namespace glyphor {

// The files one copy run has written into its destination. Files of the
// same name come from different font folders (the user's and the
// system's); a name this run wrote is never written again by the same run,
// so no file of the run replaces another.
class CopyRunNames
{
public:
    // The name under which source is to go into folder: name itself, unless
    // this run already wrote a file there under it; then "Stem (2).ext",
    // "Stem (3).ext", ..., the first this run has not written. nullopt when
    // one of the files this run wrote under those names has source's very
    // bytes: the file is there already and is not copied again. Files that
    // were in the folder before the run do not count: the copy treats them
    // as it always does.
    std::optional<QString> NameFor(const QString &source, const QString &folder,
                                   const QString &name) const;

    // Notes that this run wrote the file at path.
    void Written(const QString &path);

private:
    // Which files were written, not under which names: on a file system that
    // ignores case (a FAT memory stick) "ARIAL.TTF" and "arial.ttf" are one.
    std::vector<FileIdentity> m_written;
};

// name with " (n)" before its extension: "Carlito-Regular (2).ttf".
QString NumberedFileName(const QString &name, int n);

} // namespace glyphor
