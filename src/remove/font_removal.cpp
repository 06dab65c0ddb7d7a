/*
 * Works out which font files "Remove from my fonts" would move to the trash, words the messages
 * about it, and moves the files. A plan comes either from checked installed typefaces, looked up
 * in the installed-font index, or from checked file paths, read through a FontInfoSource when the
 * index does not list them. Either way only files inside the font folder are planned, and the rest
 * are named as not removable or partly removable. RemovalConfirmationText or NothingRemovableText
 * then words the plan, MovePlannedFilesToTrash carries it out file by file, and RemovalStatusText
 * and RemovalFailureText report the outcome.
 */
#include "remove/font_removal.h"

#include "base/error_trap.h"
#include "platform/files.h"
#include "platform/font_info.h"
#include "platform/installed_font_index.h"
#include "platform/trash.h"

#include <QSet>

#include <algorithm>

namespace glyphor {

namespace {

// The error number that MovePlannedFilesToTrash reports as "the trash is on another volume"
// instead of giving the error's own description.
constexpr int RenameAcrossVolumes = 74;

QString fileNameOf(const QString &path)
{
    // Gives the part after the last slash: "/home/u/.fonts/a.ttf" gives "a.ttf", and a path
    // without any slash comes back whole.
    return path.section(QLatin1Char('/'), -1);
}

// The path as the user knows it below the font folder.
QString shownPath(const QString &path, const QString &fontDir)
{
    const QString folder = withTrailingSlash(fontDir);
    // Only a path that begins with the folder as withTrailingSlash gives it is shortened: when
    // that is "/f/", the path "/f/sub/a.ttf" gives "sub/a.ttf". Any other path is shown whole.
    return displayFileName(path.startsWith(folder) ? path.mid(folder.size()) : path);
}

// Collects the typefaces of a file's faces other than the one it is listed
// under, each once, in their order. Most files hold one face of the
// typeface itself, which costs no set.
class OtherTypefaces
{
public:
    explicit OtherTypefaces(const QString &typeface) : m_typeface(typeface) {}

    void add(const InstalledFace &face)
    {
        // A face without a family, or a face of the listed typeface itself in any letter case,
        // adds nothing.
        if (face.family.isEmpty() || face.family.compare(m_typeface, Qt::CaseInsensitive) == 0)
            return;
        if (m_seen.isEmpty())
            m_seen.insert(m_typeface.toCaseFolded());
        const QString folded = face.family.toCaseFolded();
        // Case-folded keys make "Arial" and "ARIAL" one entry, and the spelling met first is the
        // one kept.
        if (m_seen.contains(folded))
            return;
        m_seen.insert(folded);
        m_others.append(face.family);
    }
    // Moves the collected names out, so take is called once, after the last add.
    QStringList take() { return std::move(m_others); }

private:
    // This is held by reference, so the typeface string must outlive the collector; in both uses
    // here it is the caller's parameter or loop variable.
    const QString &m_typeface;
    QSet<QString> m_seen;
    QStringList m_others;
};

QStringList otherTypefaces(const std::vector<InstalledFace> &faces, const QString &typeface)
{
    OtherTypefaces others(typeface);
    for (const InstalledFace &face : faces)
        others.add(face);
    return others.take();
}

// A file that is not (yet) in the installed list: its faces as they read.
std::vector<InstalledFace> facesAsRead(FontInfoSource &source, const QString &path)
{
    std::vector<InstalledFace> faces;
    // At least index 0 is tried, so a file whose face count reads as 0 still gets one read.
    const int count = std::max(source.FaceCount(path), 1);
    for (int index = 0; index < count; ++index) {
        const FontFaceInfo info = source.ReadFace(path, index);
        // Unreadable faces and nameless faces are left out, so the result may be empty.
        if (!info.readable || info.family.isEmpty())
            continue;
        InstalledFace face;
        face.path = path;
        face.index = index;
        face.family = info.family;
        faces.push_back(std::move(face));
    }
    return faces;
}

} // namespace

RemovalPlan PlanTypefaceRemoval(const InstalledFontIndex &installed, const QStringList &typefaces,
                                const QString &fontDir)
{
    RemovalPlan plan;
    // By file number: a collection holding two checked typefaces is one file.
    std::vector<char> planned(std::size_t(installed.FileCount()), 0);
    // Room is reserved for one file per typeface. The planned flags above are indexed by file
    // number: a file reached again through a second checked typeface is skipped, so it stays
    // listed under the first typeface that reached it.
    plan.files.reserve(std::size_t(typefaces.size()));
    FolderMembership inFontDir(fontDir);
    std::vector<int> inside;
    for (const QString &typeface : typefaces) {
        // For this typeface alone, inside collects the distinct file numbers of its faces that lie
        // in the folder, and outside records whether any of its faces lies elsewhere.
        inside.clear();
        bool outside = false;
        installed.ForEachFaceOfFamily(typeface, [&](const InstalledFace &face, int file) {
            if (!inFontDir.Holds(face.path))
                outside = true;
            else if (std::find(inside.cbegin(), inside.cend(), file) == inside.cend())
                inside.push_back(file);
        });
        // A typeface whose faces lie only outside the folder goes to notRemovable. One with faces
        // both in and out goes to partlyRemovable and still has its in-folder files planned.
        if (inside.empty()) {
            plan.notRemovable.append(typeface);
            continue;
        }
        if (outside)
            plan.partlyRemovable.append(typeface);
        // Files of one typeface are listed in path order, while the typefaces keep the order they
        // were given in.
        std::sort(inside.begin(), inside.end(),
                  [&installed](int a, int b) { return installed.FilePath(a) < installed.FilePath(b); });
        for (const int file : std::as_const(inside)) {
            if (planned[std::size_t(file)])
                continue;
            planned[std::size_t(file)] = 1;
            // alsoHolds comes from every face of the file, not only the checked typefaces, so a
            // collection's other typefaces are named even when they are unchecked.
            OtherTypefaces others(typeface);
            installed.ForEachFaceOfFile(file, [&others](const InstalledFace &face) { others.add(face); });
            plan.files.push_back({typeface, installed.FilePath(file), others.take()});
        }
    }
    return plan;
}

bool AnyTypefaceRemovable(const InstalledFontIndex &installed, const QStringList &typefaces,
                          const QString &fontDir)
{
    FolderMembership inFontDir(fontDir);
    // Stops at the first typeface that has a file in the folder, without building a plan.
    return std::any_of(typefaces.cbegin(), typefaces.cend(), [&](const QString &typeface) {
        return installed.AnyFileOfFamily(typeface, [&](const QString &path) { return inFontDir.Holds(path); });
    });
}

RemovalPlan PlanFileRemoval(FontInfoSource &source, const QStringList &paths, const QString &fontDir)
{
    RemovalPlan plan;
    const InstalledFontIndex &installed = source.InstalledFonts();
    FolderMembership inFontDir(fontDir);
    for (const QString &path : paths) {
        // A file outside the folder is named by its display file name and is never read.
        if (!inFontDir.Holds(path)) {
            plan.notRemovable.append(displayFileName(fileNameOf(path)));
            continue;
        }
        std::vector<InstalledFace> faces = installed.FacesOfFile(path);
        // A file the index does not list is read face by face instead.
        if (faces.empty())
            faces = facesAsRead(source, path);
        // Sorting by face index makes the typeface that of the lowest-numbered readable face. When
        // no face is readable, the typeface is the file's display name and alsoHolds is empty.
        std::sort(faces.begin(), faces.end(),
                  [](const InstalledFace &a, const InstalledFace &b) { return a.index < b.index; });
        const QString typeface = faces.empty() ? displayFileName(fileNameOf(path)) : faces.front().family;
        plan.files.push_back({typeface, path, otherTypefaces(faces, typeface)});
    }
    return plan;
}

QString CappedNames(const QStringList &names, int shown)
{
    // For example, 12 names with shown 10 give the first 10 joined by ", " plus " and 2 more"; 10
    // or fewer names are all joined.
    if (names.size() <= shown)
        return names.join(QStringLiteral(", "));
    return names.mid(0, shown).join(QStringLiteral(", "))
           + QStringLiteral(" and %1 more").arg(names.size() - shown);
}

QString RemovalTitle()
{
    return QStringLiteral("Remove from my fonts");
}

QString RemovalConfirmationText(const RemovalPlan &plan, const QString &fontDir, int shownFiles)
{
    const auto count = qsizetype(plan.files.size());
    // Lines are joined with \r\n; a single file takes the singular wording, and any other count
    // takes the plural.
    QString text = count == 1 ? QStringLiteral("This font file of your font folder will be moved to the trash:")
                              : QStringLiteral("These %1 font files of your font folder will be moved to the trash:")
                                    .arg(count);
    text += QStringLiteral("\r\n");
    // For example, 25 files with shownFiles 20 list 20 lines, followed by "... and 5 more".
    for (qsizetype i = 0; i < count && i < shownFiles; ++i) {
        const RemovalFile &file = plan.files[std::size_t(i)];
        text += QStringLiteral("\r\n") + file.typeface + QStringLiteral(" - ")
                + shownPath(file.path, fontDir);
        // The whole file goes: the other typefaces of a collection with it.
        if (!file.alsoHolds.isEmpty())
            text += QStringLiteral(" (also holds ") + CappedNames(file.alsoHolds) + QStringLiteral(")");
    }
    if (count > shownFiles)
        text += QStringLiteral("\r\n... and %1 more").arg(count - shownFiles);
    if (!plan.partlyRemovable.isEmpty())
        text += QStringLiteral("\r\n\r\nFiles of these typefaces outside your font folder stay: ")
                + CappedNames(plan.partlyRemovable);
    if (!plan.notRemovable.isEmpty())
        text += QStringLiteral("\r\n\r\nNot removable (system fonts, outside your font folder): ")
                + CappedNames(plan.notRemovable);
    text += count == 1 ? QStringLiteral("\r\n\r\nMove it to the trash?")
                       : QStringLiteral("\r\n\r\nMove them to the trash?");
    return text;
}

QString NothingRemovableText(const RemovalPlan &plan)
{
    QString text = QStringLiteral("Nothing checked is in your font folder, and fonts outside it "
                                  "(system fonts) are not removed.");
    if (!plan.notRemovable.isEmpty())
        text += QStringLiteral("\r\n\r\nNot removable: ") + CappedNames(plan.notRemovable);
    return text;
}

RemovalOutcome MovePlannedFilesToTrash(Trash &trash, const RemovalPlan &plan)
{
    RemovalOutcome outcome;
    for (const RemovalFile &file : plan.files) {
        // Trapped turns a runtime error from one move into a value, so the loop goes on to the
        // next file.
        const std::optional<RuntimeError> error = Trapped([&] { trash.MoveToTrash(file.path); });
        if (!error) {
            ++outcome.moved;
            continue;
        }
        const QString reason = error->number() == RenameAcrossVolumes
                                   ? QStringLiteral("the trash is on another volume")
                                   : error->description();
        outcome.failures.append(displayFileName(file.path) + QStringLiteral(": ") + reason);
    }
    return outcome;
}

QString RemovalStatusText(int moved)
{
    // A count of 0 also takes the plural wording.
    return moved == 1 ? QStringLiteral(" 1 file moved to the trash.")
                      : QStringLiteral(" %1 files moved to the trash.").arg(moved);
}

QString RemovalFailureText(const RemovalOutcome &outcome, int shownFiles)
{
    const qsizetype count = outcome.failures.size();
    // No failures give an empty string, which tells the caller there is nothing to show.
    if (count == 0)
        return QString();
    QString text = count == 1
                       ? QStringLiteral("This file could not be moved to the trash and was left where it is:")
                       : QStringLiteral("These files could not be moved to the trash and were left where they are:");
    // Failures keep the order the files were planned in, and at most shownFiles of them are
    // joined, one per line.
    text += QStringLiteral("\r\n\r\n") + outcome.failures.mid(0, shownFiles).join(QStringLiteral("\r\n"));
    if (count > shownFiles)
        text += QStringLiteral("\r\n... and %1 more").arg(count - shownFiles);
    return text;
}

} // namespace glyphor
