#include "preview/sample_texts.h"

#include "platform/files.h"
#include "platform/runtime_error.h"
#include "preview/list_file.h"

namespace glyphor {

std::optional<QString> CustomTextFor(const QString &textFile, const QString &caption)
{
    if (!folderExists(textFile) && (!fileExists(textFile) || fileLength(textFile) == 0))
        return std::nullopt;
    QString chosen;
    for (const ListRecord &record : readListFile(textFile)) {
        if (record.first == caption)
            chosen = record.second;
    }
    return chosen;
}

QStringList MenuTitlesFromFile(const QString &path)
{
    QStringList titles;
    try {
        for (const ListRecord &record : readListFile(path))
            titles.append(record.first);
    } catch (const RuntimeError &) {
        // The menu is optional: an unreadable file just leaves it without titles.
    }
    return titles;
}

} // namespace glyphor
