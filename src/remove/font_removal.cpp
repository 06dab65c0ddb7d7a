#include "remove/font_removal.h"

#include "base/error_trap.h"
#include "platform/files.h"
#include "platform/font_info.h"
#include "platform/trash.h"

#include <QSet>

#include <algorithm>

namespace glyphor {

namespace {

constexpr int RenameAcrossVolumes = 74;

QString fileNameOf(const QString &path)
{
    return path.section(QLatin1Char('/'), -1);
}

// The path as the user knows it below the font folder.
QString shownPath(const QString &path, const QString &fontDir)
{
    const QString folder = withTrailingSlash(fontDir);
    return displayFileName(path.startsWith(folder) ? path.mid(folder.size()) : path);
}

bool sameTypeface(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

RemovalPlan PlanTypefaceRemoval(const std::vector<InstalledFace> &installed,
                                const QStringList &typefaces, const QString &fontDir)
{
    RemovalPlan plan;
    QSet<QString> planned;
    for (const QString &typeface : typefaces) {
        QStringList inside;
        bool outside = false;
        for (const InstalledFace &face : installed) {
            if (!sameTypeface(face.family, typeface))
                continue;
            if (!liesInFolder(face.path, fontDir))
                outside = true;
            else if (!inside.contains(face.path))
                inside.append(face.path);
        }
        std::sort(inside.begin(), inside.end());
        if (inside.isEmpty()) {
            plan.notRemovable.append(typeface);
            continue;
        }
        if (outside)
            plan.partlyRemovable.append(typeface);
        for (const QString &path : std::as_const(inside)) {
            // A collection holding two checked typefaces is one file.
            if (planned.contains(path))
                continue;
            planned.insert(path);
            plan.files.push_back({typeface, path});
        }
    }
    return plan;
}

bool AnyTypefaceRemovable(const std::vector<InstalledFace> &installed, const QStringList &typefaces,
                          const QString &fontDir)
{
    QSet<QString> wanted;
    for (const QString &typeface : typefaces)
        wanted.insert(typeface.toCaseFolded());
    return std::any_of(installed.cbegin(), installed.cend(), [&](const InstalledFace &face) {
        return wanted.contains(face.family.toCaseFolded()) && liesInFolder(face.path, fontDir);
    });
}

RemovalPlan PlanFileRemoval(FontInfoSource &source, const QStringList &paths, const QString &fontDir)
{
    RemovalPlan plan;
    for (const QString &path : paths) {
        if (!liesInFolder(path, fontDir)) {
            plan.notRemovable.append(displayFileName(fileNameOf(path)));
            continue;
        }
        const FontFaceInfo face = source.ReadFace(path, 0);
        const QString typeface = face.readable && !face.family.isEmpty()
                                     ? face.family
                                     : displayFileName(fileNameOf(path));
        plan.files.push_back({typeface, path});
    }
    return plan;
}

QString RemovalTitle()
{
    return QStringLiteral("Remove from my fonts");
}

QString RemovalConfirmationText(const RemovalPlan &plan, const QString &fontDir, int shownFiles)
{
    const auto count = qsizetype(plan.files.size());
    QString text = count == 1 ? QStringLiteral("This font file of your font folder will be moved to the trash:")
                              : QStringLiteral("These %1 font files of your font folder will be moved to the trash:")
                                    .arg(count);
    text += QStringLiteral("\r\n");
    for (qsizetype i = 0; i < count && i < shownFiles; ++i) {
        const RemovalFile &file = plan.files[std::size_t(i)];
        text += QStringLiteral("\r\n") + file.typeface + QStringLiteral(" - ")
                + shownPath(file.path, fontDir);
    }
    if (count > shownFiles)
        text += QStringLiteral("\r\n... and %1 more").arg(count - shownFiles);
    if (!plan.partlyRemovable.isEmpty())
        text += QStringLiteral("\r\n\r\nFiles of these typefaces outside your font folder stay: ")
                + plan.partlyRemovable.join(QStringLiteral(", "));
    if (!plan.notRemovable.isEmpty())
        text += QStringLiteral("\r\n\r\nNot removable (system fonts, outside your font folder): ")
                + plan.notRemovable.join(QStringLiteral(", "));
    text += QStringLiteral("\r\n\r\nMove them to the trash?");
    return text;
}

RemovalOutcome MovePlannedFilesToTrash(Trash &trash, const RemovalPlan &plan)
{
    RemovalOutcome outcome;
    for (const RemovalFile &file : plan.files) {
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
    return moved == 1 ? QStringLiteral(" 1 file moved to the trash.")
                      : QStringLiteral(" %1 files moved to the trash.").arg(moved);
}

QString RemovalFailureText(const RemovalOutcome &outcome)
{
    if (outcome.failures.isEmpty())
        return QString();
    return QStringLiteral("These files could not be moved to the trash and were left where they are:")
           + QStringLiteral("\r\n\r\n") + outcome.failures.join(QStringLiteral("\r\n"));
}

} // namespace glyphor
