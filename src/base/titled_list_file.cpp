/*
 * Keeps one titled list file's records in memory and turns the dialog's edits into file writes.
 * Load reads up to the limit into m_records, and SortedTitles, FindTitle and SecondOf work only on
 * those records. Add and Remove write the file itself and leave m_records as it was, so a caller
 * loads again to see the change. MenuTitlesFromFile reads the same format with no limit for the
 * start-up menu.
 */
#include "base/titled_list_file.h"

#include "base/list_sort.h"
#include "base/text_match.h"
#include "platform/files.h"
#include "platform/runtime_error.h"

#include <utility>

namespace glyphor {

TitledListFile::TitledListFile(QString path, QString scratchPath, int limit)
    : m_path(std::move(path))
    , m_scratchPath(std::move(scratchPath))
    , m_limit(limit)
{
}

bool TitledListFile::HasContent() const
{
    return fileExists(m_path) && fileLength(m_path) > 0;
}

void TitledListFile::Load()
{
    // Cleared before reading, so a read that raises partway leaves only the records read so far,
    // never stale ones from an earlier load.
    m_records.clear();
    readListFile(m_path, m_limit, [this](const ListRecord &record) { m_records.append(record); });
}

void TitledListFile::Clear()
{
    m_records.clear();
}

QStringList TitledListFile::SortedTitles() const
{
    QStringList titles;
    titles.reserve(m_records.size());
    for (const ListRecord &record : m_records)
        titles.append(record.first);
    SortLikeListBox(titles);
    return titles;
}

int TitledListFile::FindTitle(const QString &text) const
{
    // A fresh sort is made on each call, so the index matches SortedTitles only while the records
    // stay unchanged.
    return FindStringExact(SortedTitles(), text);
}

std::optional<QString> TitledListFile::SecondOf(const QString &title) const
{
    for (const ListRecord &record : m_records) {
        // The comparison is exact and case-sensitive: "Fonts" and "fonts" are two titles here,
        // though FindTitle treats them as one.
        if (record.first == title)
            return record.second;
    }
    return std::nullopt;
}

void TitledListFile::Add(const ListRecord &record)
{
    appendListRecord(m_path, record);
}

void TitledListFile::Remove(const QString &title)
{
    if (!fileExists(m_path))
        return;
    // Every record is read, not only the loaded ones, so that records beyond
    // the limit survive.
    QList<ListRecord> kept;
    for (const ListRecord &record : readListFile(m_path)) {
        if (record.first != title)
            kept.append(record);
    }
    replaceListFile(m_path, m_scratchPath, kept);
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
