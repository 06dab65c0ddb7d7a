#include "catalog/file_list_box.h"

#include "base/list_sort.h"
#include "base/text_match.h"
#include "platform/files.h"
#include "platform/runtime_error.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace glyphor {

namespace {

constexpr int InvalidPropertyValue = 380;

// The absolute form of a folder path without a trailing "/" (the root stays
// "/"). Case is kept: on Linux two spellings can name two folders.
QString normalisedFolder(const QString &path)
{
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The folder's matching files in the list box's order.
QStringList sortedFiles(const QString &folder, const QString &pattern)
{
    QStringList names = listFiles(folder, pattern);
    SortLikeListBox(names);
    return names;
}

} // namespace

FileListBox::FileListBox(QString pattern)
    : m_pattern(std::move(pattern))
{
}

void FileListBox::SetPattern(const QString &pattern)
{
    if (m_path.isEmpty()) {
        m_pattern = pattern;
        return;
    }
    QStringList entries = sortedFiles(m_path, pattern);
    m_pattern = pattern;
    m_entries = std::move(entries);
    m_listIndex = -1;
}

void FileListBox::SetPath(const QString &path)
{
    const QString folder = normalisedFolder(path);
    if (folder.isEmpty())
        throw RuntimeError(Err::PathNotFound);
    // Read first, so a folder that cannot be read leaves the list as it was.
    QStringList entries = sortedFiles(folder, m_pattern);
    const bool changed = folder != m_path;
    m_path = folder;
    m_entries = std::move(entries);
    m_listIndex = -1;
    if (changed && PathChange)
        PathChange();
}

void FileListBox::Refresh()
{
    if (m_path.isEmpty())
        return;
    const QString selected = List(m_listIndex);
    m_entries = sortedFiles(m_path, m_pattern);
    // The selected file stays selected while it is still there; no Click,
    // since the selection did not change.
    m_listIndex = selected.isEmpty() ? -1 : static_cast<int>(m_entries.indexOf(selected));
}

QString FileListBox::List(int index) const
{
    if (index < 0 || index >= m_entries.size())
        return {};
    return m_entries.at(index);
}

void FileListBox::SetListIndex(int index)
{
    if (index == -1) {
        m_listIndex = -1;
        return;
    }
    if (index < 0 || index >= m_entries.size())
        throw RuntimeError(InvalidPropertyValue);
    m_listIndex = index;
    if (Click)
        Click();
}

int FileListBox::FindStringExact(const QString &text) const
{
    return glyphor::FindStringExact(m_entries, text);
}

} // namespace glyphor
