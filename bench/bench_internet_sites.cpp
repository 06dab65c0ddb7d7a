// Opening "Internet Sites" from the menu with 250 sites in url.txt: the
// dialog made, url.txt read, the sorted list filled and shown, then closed,
// and the site items of the Internet menu rebuilt from the list. The counter
// median_ms is the median time of one such cycle; it should stay under 50 ms.
// menu_items is the number of site items after the cycle (a separator and
// 250 names).
#include "app/frm_main.h"
#include "main_window_fixture.h"
#include "main_window_probe.h"
#include "modal_dialog.h"
#include "test_environment.h"

#include <QAction>
#include <QApplication>
#include <QDialog>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace glyphor;
using namespace glyphor::test;

namespace {

QByteArray sites(int count)
{
    QByteArray bytes;
    for (int i = count; i >= 1; --i) {
        const QByteArray n = QByteArray::number(i).rightJustified(3, '0');
        bytes += "\"Related site " + n + "\",\"https://site" + n + ".example.com/fonts/\"\r\n";
    }
    return bytes;
}

void BM_OpenInternetSites(benchmark::State &state)
{
    MainWindowFixture fixture;
    writeFixture(fixture.appDir(), QStringLiteral("url.txt"), sites(static_cast<int>(state.range(0))));
    frmMain &w = fixture.load();
    w.show();
    QApplication::processEvents();
    auto *selAddSite = w.findChild<QAction *>(QStringLiteral("selAddSite"));
    if (!selAddSite) {
        state.SkipWithError("no selAddSite");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto driven = driveNextModalDialog([](QDialog &dialog) { dialog.reject(); }, 5000);
        selAddSite->trigger();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        if (!*driven) {
            state.SkipWithError("the dialog did not open");
            return;
        }
        times.push_back(took.count());
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0.0 : times[times.size() / 2];
    state.counters["max_ms"] = times.empty() ? 0.0 : times.back();
    state.counters["menu_items"] = static_cast<double>(MainWindowProbe::selSites(w).size() - 1);
}

} // namespace

BENCHMARK(BM_OpenInternetSites)->Arg(250)->Iterations(50)->Unit(benchmark::kMillisecond);
