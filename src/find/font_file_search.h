#pragma once

#include "catalog/sorted_list.h"
#include "find/match_list.h"
#include "platform/folder_walk.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

namespace glyphor {

// Where a search shows how far it is and learns that it should stop. Each
// call may let pending events run, which is where a Cancel click is seen.
struct SearchProgress
{
    // The number of folders listed so far, shown as "Dirs:  n".
    std::function<void(int)> countFolders;
    // The bar at percent, before the next item is looked at.
    std::function<void(int)> drawProgress;
    // Whether the user asked the search to stop.
    std::function<bool()> cancelRequested;
    // A match was added at index of the match list.
    std::function<void(int index, const QString &entry)> matchAdded;
};

// The font file search without its dialog: the folders below a start folder,
// the font files in them, and the files whose file name or typeface name
// contains a text. The walk stays on the start folder's volume, follows no
// symbolic link to a folder and skips hidden names; paths keep their case.
class FontFileSearch
{
public:
    FontFileSearch() = default;

    // Empties the three lists and lists the start folder, and fontDir as well
    // unless it is the same folder. Both may end in "/". Raises RuntimeError
    // when the start folder cannot be reached.
    void Prepare(const QString &startPath, const QString &fontDir);

    // Step 1: lists every folder below StartPath, depth first, counting them
    // as it goes. A folder listed already (the font folder) is not listed
    // again; a folder that cannot be read is listed but not walked into.
    // When the user cancels, the three lists are emptied and the walk stops.
    // Raises RuntimeError when StartPath itself cannot be read.
    void SearchDirs(const QString &StartPath, const SearchProgress &progress);

    // Step 2: the font files (FontFilePattern, no hidden ones) of every listed
    // folder. A folder that cannot be read is skipped. Stops when the user
    // cancels.
    void CollectFontFiles(const SearchProgress &progress);

    // Step 3: every file whose name (without its folder) contains text,
    // ignoring case; an empty text is in every name.
    void MatchFileNames(const QString &text, const SearchProgress &progress);

    // Step 4: every file not listed yet whose typeface name contains text,
    // ignoring case; an empty text is in every name but the empty one.
    void MatchTypefaceNames(const QString &text, const SearchProgress &progress);

    // The typeface name of a font file, read once per search: the name a
    // font resource made for the file carries (its full name, at most 40
    // characters), read straight from the file's name table; empty for a
    // file that is not a usable font.
    QString TypefaceName(const QString &path);

    // The folders (without a trailing "/", except "/") and the font files in
    // list-box order, and the matches.
    const SortedList &lstDirs() const { return m_dirs; }
    const SortedList &lstAllTTFFiles() const { return m_files; }
    const MatchList &lstTTFMatch() const { return m_matches; }

    // The number of typeface names read from font files in this search.
    int NamesRead() const { return m_namesRead; }

private:
    void clearLists();
    void addFolder(const QString &path, const FolderId &id);
    void addMatch(const QString &path, const SearchProgress &progress);
    // One matching step: every listed file not matched yet that matches is
    // added, with the bar and the cancel test before each file.
    void matchFiles(const std::function<bool(const QString &path)> &matches,
                    const SearchProgress &progress);
    static int percentOf(qsizetype index, qsizetype count);

    std::uint64_t m_volume = 0;
    SortedList m_dirs;
    SortedList m_files;
    MatchList m_matches;
    // Folders are told apart by identity, so the font folder reached by
    // another path is still listed once; matches by exact path, since two
    // paths that differ only in case are two files.
    QSet<FolderId> m_folderIds;
    QSet<QString> m_matchedPaths;
    QHash<QString, QString> m_typefaceNames;
    int m_namesRead = 0;
};

} // namespace glyphor
