// Time per font file to learn a font's two names: through a resource file
// (make it, read it, delete it), against one fc-scan run over all files.
#include "catalog/fot_reader.h"
#include "platform/font_system.h"
#include "test_environment.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using glyphor::test::PackageTrueTypeFiles;

namespace {

// Reports the per-file cost as seconds per file: a counter marked kIsRate divides its value by the
// run's time, and kInvert turns that rate around. For example, 300 files over 4 iterations give
// 1,200 items; 6 s of time then shows as 5 ms per file.
void reportPerFile(benchmark::State &state, qsizetype fileCount)
{
    const auto items = static_cast<int64_t>(state.iterations() * fileCount);
    state.SetItemsProcessed(items);
    state.counters["files"] = double(fileCount);
    state.counters["time_per_file"] =
        benchmark::Counter(double(items), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MakeAndReadResource(benchmark::State &state)
{
    const QStringList files = PackageTrueTypeFiles();
    QTemporaryDir dir;
    const QString resource = dir.filePath(QStringLiteral("bench.fot"));
    const auto fonts = glyphor::makeLinuxFontSystem();
    // The resource is made, read and deleted once per file inside the timed loop, so deleting it
    // counts toward each file's time too.
    for (auto _ : state) {
        for (const QString &file : files) {
            fonts->CreateScalableFontResource(0, resource, file, QString());
            QString second;
            benchmark::DoNotOptimize(glyphor::ReadFOTFaceName(resource, second));
            benchmark::DoNotOptimize(second);
            QFile::remove(resource);
        }
    }
    reportPerFile(state, files.size());
}
BENCHMARK(BM_MakeAndReadResource)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FcScanAllFiles(benchmark::State &state)
{
    const QStringList files = PackageTrueTypeFiles();
    // fc-scan is started once with every file, so the process start-up is shared by all of them.
    const QStringList arguments = QStringList{QStringLiteral("--format"), QStringLiteral("%{family[0]}\n")} + files;
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral("fc-scan"), arguments);
        process.waitForFinished(-1);
        benchmark::DoNotOptimize(process.readAllStandardOutput());
    }
    reportPerFile(state, files.size());
}
// Real time is needed because fc-scan runs in a child process, and this process's CPU time would
// leave its work out.
BENCHMARK(BM_FcScanAllFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
