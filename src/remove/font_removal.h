#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace glyphor {

class FontInfoSource;
class InstalledFontIndex;
class Trash;

// A file to be moved to the trash and the typeface it is listed under.
struct RemovalFile
{
    QString typeface;
    QString path;
    // The other typefaces the file holds (a collection's), which go with it.
    QStringList alsoHolds = {};
};

// What "Remove from my fonts" would do: the files of the user's font folder
// it moves to the trash, and what it leaves because it lies outside that
// folder (system fonts are never touched).
struct RemovalPlan
{
    std::vector<RemovalFile> files;
    // Typefaces (or, in the files view, files) with nothing in the user's
    // font folder: named as not removable.
    QStringList notRemovable;
    // Typefaces with files both in the user's font folder and outside it:
    // only the former are moved.
    QStringList partlyRemovable;
};

// For checked installed typefaces: the files of their faces (each file
// once, ordered by typeface and path) that lie in fontDir, each with the
// other typefaces it holds. A typeface is matched against the family names
// fontconfig lists a face under, without regard to case. Takes time in
// proportion to the typefaces and their faces, whatever is installed.
RemovalPlan PlanTypefaceRemoval(const InstalledFontIndex &installed, const QStringList &typefaces,
                                const QString &fontDir);

// True when any of typefaces has a face whose file lies in fontDir: the
// command is offered only then.
bool AnyTypefaceRemovable(const InstalledFontIndex &installed, const QStringList &typefaces,
                          const QString &fontDir);

// For checked files of the files view (full paths): those that lie in
// fontDir, each with the typeface it reads as (its family, else its file
// name) and the other typefaces it holds; the others by file name as not
// removable.
RemovalPlan PlanFileRemoval(FontInfoSource &source, const QStringList &paths, const QString &fontDir);

// The most names a message lists of one kind before "and N more".
inline constexpr int ShownNames = 10;

// The confirmation's text: the typefaces and files to be moved (at most
// shownFiles of them, then how many more), what is not removed (each list
// capped at ShownNames) and the question.
QString RemovalConfirmationText(const RemovalPlan &plan, const QString &fontDir, int shownFiles = 20);

// The message when nothing checked can be removed.
QString NothingRemovableText(const RemovalPlan &plan);

// names joined by ", ", at most shown of them, then " and N more".
QString CappedNames(const QStringList &names, int shown = ShownNames);

// The title of the command's messages.
QString RemovalTitle();

struct RemovalOutcome
{
    int moved = 0;
    // "path: reason" for each file that could not be moved and stays.
    QStringList failures;
};

// Moves each planned file to the trash; a file that cannot be moved is
// noted and left, the others still go.
RemovalOutcome MovePlannedFilesToTrash(Trash &trash, const RemovalPlan &plan);

// " 3 files moved to the trash." for the status line.
QString RemovalStatusText(int moved);

// The message for the files that stayed (at most shownFiles of them, then
// how many more); empty when none did.
QString RemovalFailureText(const RemovalOutcome &outcome, int shownFiles = 20);

} // namespace glyphor
