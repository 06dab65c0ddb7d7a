/*
 * Finds font files in four stages that share one set of lists and must run in order. Prepare
 * empties the lists and seeds the folder list with the start folder and the font folder.
 * SearchDirs then walks depth first below the start folder on the start folder's volume, and
 * CollectFontFiles lists the font files of every listed folder. MatchFileNames and
 * MatchTypefaceNames then add matching files, each path at most once. Typeface names are cached
 * per path and cleared only by Prepare, so step 4 reads each file once.
 */
#include "find/font_file_search.h"

#include "base/conversions.h"
#include "base/font_files.h"
#include "base/text_match.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "platform/sfnt_name_file.h"

#include <utility>

namespace glyphor {

namespace {

constexpr qsizetype MaxTypefaceNameLength = 40;

// A folder path as the folder list holds it: without its trailing "/",
// except the root, which is nothing else.
QString withoutTrailingSlash(const QString &path)
{
    // "/usr/share/fonts/" becomes "/usr/share/fonts", while "/" (size 1) stays as it is.
    if (path.size() > 1 && path.endsWith(u'/'))
        return path.chopped(1);
    return path;
}

QString fileNameOf(const QString &path)
{
    // With no "/", lastIndexOf gives -1, so the whole string is the name; "/a/b.ttf" gives
    // "b.ttf".
    return path.mid(path.lastIndexOf(u'/') + 1);
}

bool containsIgnoringCase(const QString &text, const QString &part)
{
    // Both sides go through CaseBlindKey, and an empty part is contained in any text.
    return CaseBlindKey(text).contains(CaseBlindKey(part));
}

} // namespace

// The typeface name cache and its counter stay, so names read before a cancel are not read again.
void FontFileSearch::clearLists()
{
    m_dirs.Clear();
    m_files.Clear();
    m_matches.Clear();
    m_folderIds.clear();
    m_matchedPaths.clear();
}

void FontFileSearch::Prepare(const QString &startPath, const QString &fontDir)
{
    clearLists();
    m_typefaceNames.clear();
    m_namesRead = 0;
    const QString start = withoutTrailingSlash(startPath);
    // Unlike the font folder's, a failure to identify the start folder is not caught and reaches
    // the caller.
    const FolderId startId = folderIdOf(start);
    // Every listWalkFolders call gets this volume, keeping the walk on the start folder's volume.
    m_volume = startId.volume;
    addFolder(start, startId);
    if (fontDir.isEmpty())
        return;
    // The font folder is searched too; a missing one has nothing to give.
    try {
        const QString fonts = withoutTrailingSlash(fontDir);
        addFolder(fonts, folderIdOf(fonts));
    } catch (const RuntimeError &) {
    }
}

void FontFileSearch::addFolder(const QString &path, const FolderId &id)
{
    // Folders are compared by identity, not path, so a second path to the same folder is dropped
    // here.
    if (m_folderIds.contains(id))
        return;
    m_folderIds.insert(id);
    m_dirs.Insert(path);
}

void FontFileSearch::SearchDirs(const QString &StartPath, const SearchProgress &progress)
{
    // Depth first without recursion, so a deep tree cannot exhaust the stack:
    // each level holds its sub-folders and the next one to follow.
    struct Level
    {
        std::vector<WalkFolder> folders;
        std::size_t next = 0;
    };
    std::vector<Level> levels;
    // The start folder's own listing is outside any try, so its failure ends the walk with the
    // error.
    levels.push_back(Level{listWalkFolders(withoutTrailingSlash(StartPath), m_volume)});
    while (!levels.empty()) {
        Level &level = levels.back();
        if (level.next == level.folders.size()) {
            levels.pop_back();
            continue;
        }
        // The folder is copied because pushing a new level can move the vector's elements, leaving
        // level's reference invalid.
        const WalkFolder folder = level.folders[level.next++];
        if (m_folderIds.contains(folder.id))
            continue;
        addFolder(folder.path, folder.id);
        // The count is reported after the folder is added, so it includes it.
        progress.countFolders(m_dirs.ListCount());
        if (progress.cancelRequested()) {
            clearLists();
            return;
        }
        try {
            std::vector<WalkFolder> below = listWalkFolders(folder.path, m_volume);
            if (!below.empty())
                levels.push_back(Level{std::move(below)});
        } catch (const RuntimeError &) {
            // A folder that cannot be read, or that went away, has nothing
            // below it to search.
        }
    }
}

int FontFileSearch::percentOf(qsizetype index, qsizetype count)
{
    // Rounded half to even, so 1 of 8 (12.5) gives 12 and 3 of 8 (37.5) gives 38. Both callers'
    // loops never run with a count of zero.
    return RoundHalfEven(static_cast<double>(index) * 100.0 / static_cast<double>(count));
}

void FontFileSearch::CollectFontFiles(const SearchProgress &progress)
{
    const QStringList folders = m_dirs.Items();
    for (qsizetype j = 0; j < folders.size(); ++j) {
        // The percent is taken before the item, so the last item shows less than 100; the dialog
        // draws 100 itself.
        progress.drawProgress(percentOf(j, folders.size()));
        if (progress.cancelRequested())
            return;
        const QString &folder = folders.at(j);
        QStringList names;
        try {
            names = listFiles(folder, FontFilePattern);
        } catch (const RuntimeError &) {
            continue;
        }
        // Listed folders have no trailing "/", so one is added before each file name.
        const QString base = withTrailingSlash(folder);
        for (const QString &name : std::as_const(names))
            m_files.Insert(base + name);
    }
}

void FontFileSearch::addMatch(const QString &path, const SearchProgress &progress)
{
    m_matchedPaths.insert(path);
    const QString name = TypefaceName(path);
    // Add returns the sorted position, which matchAdded uses so the shown list keeps the same
    // order.
    const int index = m_matches.Add(name, path);
    if (progress.matchAdded)
        progress.matchAdded(index, MatchEntry(name, path));
}

void FontFileSearch::matchFiles(const std::function<bool(const QString &path)> &matches,
                                const SearchProgress &progress)
{
    const QStringList files = m_files.Items();
    for (qsizetype i = 0; i < files.size(); ++i) {
        progress.drawProgress(percentOf(i, files.size()));
        if (progress.cancelRequested())
            return;
        const QString &path = files.at(i);
        // The path test comes first, so a file matched by name in step 3 is neither added again
        // nor read for its typeface name in step 4.
        if (!m_matchedPaths.contains(path) && matches(path))
            addMatch(path, progress);
    }
}

void FontFileSearch::MatchFileNames(const QString &text, const SearchProgress &progress)
{
    matchFiles([&](const QString &path) { return containsIgnoringCase(fileNameOf(path), text); },
               progress);
}

void FontFileSearch::MatchTypefaceNames(const QString &text, const SearchProgress &progress)
{
    matchFiles(
        [&](const QString &path) {
            const QString name = TypefaceName(path);
            // An unreadable font's empty name never matches, not even an empty text.
            return !name.isEmpty() && containsIgnoringCase(name, text);
        },
        progress);
}

QString FontFileSearch::TypefaceName(const QString &path)
{
    const auto known = m_typefaceNames.constFind(path);
    // Empty names are cached too, so a file that is not a usable font is read only once per
    // search.
    if (known != m_typefaceNames.cend())
        return known.value();
    ++m_namesRead;
    QString name;
    if (const std::optional<SfntNames> names = readSfntNamesOfFile(path)) {
        // The resource file's reading rule: at most 40 characters, up to
        // the first NUL.
        name = names->fullName.left(MaxTypefaceNameLength);
        // "Arial\0x" becomes "Arial"; the cut to 40 characters comes first.
        if (const qsizetype nul = name.indexOf(QChar(u'\0')); nul >= 0)
            name.truncate(nul);
    }
    m_typefaceNames.insert(path, name);
    return name;
}

} // namespace glyphor
