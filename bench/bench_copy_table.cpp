// The copy command's first phase: every "*.ttf" file of the font folders
// listed with the family it is installed under, then the checked typefaces
// matched against that table. A Debian desktop has about 2,000 font files;
// the phase should take under a second for them.
//
// The folders hold hard links (copies where links are not possible) to the
// TrueType files of the installed font packages, as many sets as reach
// range(0) files; counters: files listed and files matched.
#include "catalog/sorted_list.h"
#include "copy/copy_font_files.h"
#include "platform/font_copy_support.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

using namespace glyphor;

using glyphor::test::PackageTrueTypeFiles;

namespace {

// count font files spread over folders of one package set each.
QStringList makeFontFolders(const QString &root, int count)
{
    const QStringList sources = PackageTrueTypeFiles();
    QStringList folders;
    for (int made = 0, set = 0; made < count && !sources.isEmpty(); ++set) {
        const QString folder = root + QStringLiteral("/set%1").arg(set);
        QDir().mkpath(folder);
        folders << folder;
        for (const QString &source : sources) {
            if (made == count)
                break;
            const QString target = folder + QLatin1Char('/') + QFileInfo(source).fileName();
            if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
                QFile::copy(source, target);
            ++made;
        }
    }
    return folders;
}

void BM_DetermineFontFiles(benchmark::State &state)
{
    QTemporaryDir root;
    const QStringList folders = makeFontFolders(root.path(), static_cast<int>(state.range(0)));
    if (folders.isEmpty()) {
        state.SkipWithError("no font packages installed");
        return;
    }
    const QStringList checked = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Serif"),
                                 QStringLiteral("No Such Typeface")};
    std::size_t listed = 0;
    int matched = 0;
    for (auto _ : state) {
        const std::vector<FontFileEntry> table = BuildFontFileTable(folders, ListedFamily, [](int) {});
        SortedList lstDupes;
        MatchCheckedTypefaces(table, checked, lstDupes);
        listed = table.size();
        matched = lstDupes.ListCount();
    }
    state.counters["files"] = static_cast<double>(listed);
    state.counters["matched"] = matched;
}

} // namespace

BENCHMARK(BM_DetermineFontFiles)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
