// Opening a folder in the "TTF files" view: reading the folder, emptying and
// refilling the file grid and previewing its first file, for folders of 500
// to 5,000 font files. The time per file should stay about the same as the
// folder grows (the reported complexity should be O(N), and 5,000 files
// should take well under 12 times as long as 500). A second benchmark paints
// the shown window after such a fill: the grid paints only its visible rows,
// so the window stays quick to repaint whatever the folder holds.
#include "app/frm_main.h"
#include "catalog/dir_list_box.h"
#include "catalog/grid.h"
#include "catalog/grid_model.h"
#include "main_window_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <memory>

using namespace glyphor;
using namespace glyphor::test;

namespace {

// The fonts the folders link to, taken in turn.
const QStringList Sources = {
    DejaVuSans,
    DejaVuDir + QStringLiteral("DejaVuSerif-Bold.ttf"),
    LiberationSans,
    LiberationDir + QStringLiteral("LiberationMono-Italic.ttf"),
};

// A main window on the font files view, with a folder of count font files
// and an empty folder to move away to. The files are links to the packages'
// fonts, so that a large folder costs no disk space; they list and preview
// as the files themselves.
struct FolderView
{
    explicit FolderView(int count)
    {
        fonts = fixture.scratchDir() + QStringLiteral("fonts");
        empty = fixture.scratchDir() + QStringLiteral("empty");
        QDir().mkpath(fonts);
        QDir().mkpath(empty);
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("Font %1.ttf").arg(i, 5, 10, QLatin1Char('0'));
            QFile::link(Sources.at(i % Sources.size()), fonts + u'/' + name);
        }
        fixture.setSetting(QStringLiteral("Tab"), QStringLiteral("1"));
        frmMain &w = fixture.load();
        w.show();
        QApplication::processEvents();
    }

    frmMain &window() { return fixture.window(); }

    MainWindowFixture fixture;
    QString fonts;
    QString empty;
};

void BM_OpenFolder(benchmark::State &state)
{
    FolderView view(static_cast<int>(state.range(0)));
    DirListBox &folders = *ui(view.window()).dirDirectory;
    for (auto _ : state) {
        state.PauseTiming();
        folders.SetPath(view.empty);
        QApplication::processEvents();
        state.ResumeTiming();
        folders.SetPath(view.fonts);
    }
    state.counters["rows"] = ui(view.window()).grdFiles->Model().Rows();
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PaintAfterFill(benchmark::State &state)
{
    FolderView view(static_cast<int>(state.range(0)));
    frmMain &w = view.window();
    ui(w).dirDirectory->SetPath(view.fonts);
    QApplication::processEvents();
    for (auto _ : state) {
        w.repaint();
        QApplication::processEvents();
    }
    state.counters["rows"] = ui(w).grdFiles->Model().Rows();
}

} // namespace

BENCHMARK(BM_OpenFolder)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintAfterFill)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
