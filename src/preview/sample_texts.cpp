/*
 * Looks up a custom sample text by its menu title in a list file: the last matching record's text,
 * empty when none matches, nothing when the file is missing.
 */
#include "preview/sample_texts.h"

#include "base/list_file.h"
#include "platform/files.h"
#include "platform/runtime_error.h"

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

} // namespace glyphor
