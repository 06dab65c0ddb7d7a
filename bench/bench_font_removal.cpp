// Planning "Remove from my fonts" with every typeface checked, and deciding
// whether the Font menu offers it, over 1,000, 10,000 and 50,000 installed
// families (two faces each in the user's font folder, every fourth with a
// third face among the system fonts). The time per family should stay the
// same as the families grow: compare the rows' times (growth exponent
// log(t50000 / t10000) / log 5).
#include "platform/installed_font_index.h"
#include "remove/font_removal.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace glyphor;

namespace {

// Real folders: whether a file lies in the font folder is told by resolving
// the folders that hold it.
const QTemporaryDir Root;
const QString FontDir = Root.path() + QStringLiteral("/fonts/");
const QString SystemDir = Root.path() + QStringLiteral("/system/");
const QString OtherDir = Root.path() + QStringLiteral("/other/");

std::vector<InstalledFace> installedFaces(int families)
{
    std::vector<InstalledFace> faces;
    faces.reserve(std::size_t(families) * 3);
    for (int i = 0; i < families; ++i) {
        const QString family = QStringLiteral("Family %1").arg(i);
        faces.push_back({FontDir + QStringLiteral("f%1.ttf").arg(i), 0, family, QStringLiteral("Regular")});
        faces.push_back({FontDir + QStringLiteral("f%1-Bold.ttf").arg(i), 0, family, QStringLiteral("Bold"), 200});
        if (i % 4 == 0)
            faces.push_back({SystemDir + QStringLiteral("f%1-Italic.ttf").arg(i), 0, family,
                             QStringLiteral("Italic"), 80, 100});
    }
    return faces;
}

void makeFolders()
{
    for (const QString &folder : {FontDir, SystemDir, OtherDir})
        QDir().mkpath(folder);
}

// Every family checked, as the list names them (another case than
// fontconfig's for every other one).
QStringList checkedTypefaces(int families)
{
    QStringList names;
    names.reserve(families);
    for (int i = 0; i < families; ++i)
        names.append(i % 2 ? QStringLiteral("FAMILY %1").arg(i) : QStringLiteral("Family %1").arg(i));
    return names;
}

void BM_IndexInstalledFaces(benchmark::State &state)
{
    const std::vector<InstalledFace> faces = installedFaces(int(state.range(0)));
    for (auto _ : state) {
        InstalledFontIndex index(faces);
        benchmark::DoNotOptimize(index);
    }
    state.counters["faces"] = double(faces.size());
}

void BM_PlanTypefaceRemoval(benchmark::State &state)
{
    const int families = int(state.range(0));
    makeFolders();
    const InstalledFontIndex index(installedFaces(families));
    const QStringList checked = checkedTypefaces(families);
    std::size_t files = 0;
    for (auto _ : state) {
        const RemovalPlan plan = PlanTypefaceRemoval(index, checked, FontDir);
        files = plan.files.size();
        benchmark::DoNotOptimize(plan);
    }
    if (files != std::size_t(families) * 2)
        state.SkipWithError("the plan did not find the files");
    state.counters["files"] = double(files);
    state.SetItemsProcessed(state.iterations() * families);
}

// The Font menu's test when it opens, with every family checked but none
// removable (the worst case: each is looked at).
void BM_MenuOffersRemove(benchmark::State &state)
{
    const int families = int(state.range(0));
    makeFolders();
    const InstalledFontIndex index(installedFaces(families));
    const QStringList checked = checkedTypefaces(families);
    bool offered = true;
    for (auto _ : state) {
        offered = AnyTypefaceRemovable(index, checked, OtherDir);
        benchmark::DoNotOptimize(offered);
    }
    state.counters["offered"] = offered ? 1 : 0;
    state.SetItemsProcessed(state.iterations() * families);
}

} // namespace

BENCHMARK(BM_IndexInstalledFaces)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanTypefaceRemoval)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuOffersRemove)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
