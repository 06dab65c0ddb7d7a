// The preview pane's costs.
//
// BM_ShowFontFile: selecting one font file after another in the "TTF files"
// view, over every TrueType file of the installed Debian font packages:
// the old resource removed, the new one made and added, the style read and
// the size fitted. The counters median_ms and max_ms are the median and the
// longest time per file, first_median_ms the median of each file's first
// showing (the list is walked more than once); with 10,000 installed families
// (GLYPHOR_EXTRA_FONT_DIR, see the README) the median should stay under
// 10 ms and no file take over 50 ms.
//
// BM_Fit and BM_MeasureOneSize: asking for 99 points with a wide face makes
// the fitting lower the size one point at a time until one line fits. steps
// is the number of sizes the fitting must try (the request less the size it
// ends at). The time of 99 less the time of one step above the fitting size,
// over the difference in steps, is the cost of one step; set against the
// time of one measurement it shows that each step costs one measurement and
// nothing more. Asking for the fitting size itself shows the fixed cost.
#include "app/frm_main.h"
#include "catalog/dir_list_box.h"
#include "main_window_fixture.h"
#include "preview/measuring_box.h"
#include "test_environment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace glyphor;
using namespace glyphor::test;

namespace {

const QString WideFace = DejaVuSansBold;

struct PreviewWindow
{
    explicit PreviewWindow(const QStringList &sources)
    {
        fonts = fixture.scratchDir() + QStringLiteral("fonts");
        QDir().mkpath(fonts);
        for (int i = 0; i < sources.size(); ++i) {
            QFile::link(sources.at(i),
                        fonts + QStringLiteral("/%1 %2").arg(i, 3, 10, QLatin1Char('0'))
                            .arg(QFileInfo(sources.at(i)).fileName()));
        }
        fixture.setSetting(QStringLiteral("Tab"), QStringLiteral("1"));
        frmMain &w = fixture.load();
        w.show();
        QApplication::processEvents();
        ui(w).dirDirectory->SetPath(fonts);
    }

    frmMain &window() { return fixture.window(); }

    MainWindowFixture fixture;
    QString fonts;
};

void BM_ShowFontFile(benchmark::State &state)
{
    PreviewWindow preview(PackageTrueTypeFiles());
    frmMain &w = preview.window();
    const int count = MainWindowProbe::filFile(w).ListCount();
    if (count < 2) {
        state.SkipWithError("no font files found");
        return;
    }
    std::vector<double> times;
    // A face shown again finds its font engine made; the first showing of
    // each file is what a user walking a new folder waits for.
    std::vector<double> firstTimes;
    int index = 0;
    for (auto _ : state) {
        index = (index + 1) % count;
        const auto start = std::chrono::steady_clock::now();
        MainWindowProbe::filFile(w).SetListIndex(index);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
        if (static_cast<int>(times.size()) < count)
            firstTimes.push_back(took.count());
    }
    const auto median = [](std::vector<double> &values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    state.counters["files"] = count;
    state.counters["median_ms"] = median(times);
    state.counters["max_ms"] = times.empty() ? 0.0 : times.back();
    state.counters["first_median_ms"] = median(firstTimes);
}

// CheckAndChangeHeight asked for a size: range(0) is 99, or how many points
// above the largest fitting size the request lies (0: none, no search).
void BM_Fit(benchmark::State &state)
{
    PreviewWindow preview({WideFace});
    frmMain &w = preview.window();
    ui(w).txtFontSize->setText(QStringLiteral("99"));
    MainWindowProbe::CheckAndChangeHeight(w);
    const int largest = ui(w).txtFontSize->text().toInt();
    const int requested = state.range(0) == 99 ? 99 : largest + static_cast<int>(state.range(0));
    const QString text = QString::number(requested);
    for (auto _ : state) {
        ui(w).txtFontSize->setText(text);
        MainWindowProbe::CheckAndChangeHeight(w);
    }
    state.counters["fitted"] = ui(w).txtFontSize->text().toInt();
    state.counters["steps"] = requested - ui(w).txtFontSize->text().toInt();
}

// One pass of the fitting: a size given to the measuring box, its height set
// back to the preview's and read again.
void BM_MeasureOneSize(benchmark::State &state)
{
    MeasuringBox box;
    box.SetFontName(QStringLiteral("DejaVu Sans"));
    box.SetFontBold(true);
    int size = 99;
    for (auto _ : state) {
        size = size > 40 ? size - 1 : 99;
        box.SetFontSize(size);
        box.SetHeight(1875);
        benchmark::DoNotOptimize(box.Height());
    }
}

} // namespace

BENCHMARK(BM_ShowFontFile)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fit)->Arg(0)->Arg(1)->Arg(99)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeasureOneSize)->Unit(benchmark::kMicrosecond);
