// The copy command's first phase: every "*.ttf" file of the font folders
// listed with the family it is installed under, then the checked typefaces
// matched against that table. A Debian desktop has about 2,000 font files;
// the phase should take under a second for them, and at most three times
// the name-table floor: the plain reads that fetch each file's name table
// (open, its header, its table directory, its name table, close) and
// nothing else.
//
// The folders hold hard links (copies where links are not possible) to the
// TrueType files of the installed font packages, as many sets as reach
// range(0) files. Each iteration reads the floor and then runs the phase;
// the reported time is the phase's. Counters: files listed and matched, the
// medians of the phase and of the floor in milliseconds, and their ratio,
// in wall-clock time and in this process's CPU time (the steadier figure
// when other work shares the cores).
// BM_DetermineFontFilesFreeType runs the same phase with each file opened
// as a FreeType face, the way the families were read before.
#include "catalog/sorted_list.h"
#include "copy/copy_font_files.h"
#include "platform/files.h"
#include "platform/font_copy_support.h"
#include "platform/freetype_font.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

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

quint32 be32(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

// The floor for one file: the reads that bring its name table into memory.
// Returns the name table's length, so the work is not left out.
qint64 readNameTable(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    qint64 length = 0;
    char header[12];
    if (::pread(fd, header, sizeof header, 0) == sizeof header) {
        const int tables = (uchar(header[4]) << 8) | uchar(header[5]);
        std::vector<char> directory(std::size_t(tables) * 16);
        if (::pread(fd, directory.data(), directory.size(), 12) == ssize_t(directory.size())) {
            for (int i = 0; i < tables; ++i) {
                const char *record = directory.data() + std::size_t(i) * 16;
                if (std::equal(record, record + 4, "name")) {
                    std::vector<char> names(be32(record + 12));
                    length = ::pread(fd, names.data(), names.size(), be32(record + 8));
                    break;
                }
            }
        }
    }
    ::close(fd);
    return length;
}

// This process's CPU time in milliseconds.
double cpuMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

using FamilyReading = std::function<QString(const QString &)>;

void determine(benchmark::State &state, const FamilyReading &familyOf)
{
    QTemporaryDir root;
    const QStringList folders = makeFontFolders(root.path(), static_cast<int>(state.range(0)));
    if (folders.isEmpty()) {
        state.SkipWithError("no font packages installed");
        return;
    }
    std::vector<QByteArray> files;
    for (const QString &folder : folders) {
        for (const QString &name : listFiles(folder, QStringLiteral("*.ttf")))
            files.push_back(encodeFileName(withTrailingSlash(folder) + name));
    }
    const QStringList checked = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Serif"),
                                 QStringLiteral("No Such Typeface")};
    std::size_t listed = 0;
    int matched = 0;
    std::vector<double> phaseMs;
    std::vector<double> floorMs;
    std::vector<double> phaseCpuMs;
    std::vector<double> floorCpuMs;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const double floorCpuStart = cpuMs();
        const auto floorStart = Clock::now();
        qint64 nameBytes = 0;
        for (const QByteArray &file : files)
            nameBytes += readNameTable(file);
        benchmark::DoNotOptimize(nameBytes);
        const double phaseCpuStart = cpuMs();
        const auto phaseStart = Clock::now();
        const std::vector<FontFileEntry> table = BuildFontFileTable(folders, familyOf, [](int) {});
        SortedList lstDupes;
        MatchCheckedTypefaces(table, checked, lstDupes);
        const auto phaseEnd = Clock::now();
        const double phaseCpuEnd = cpuMs();
        listed = table.size();
        matched = lstDupes.ListCount();
        const double phase = std::chrono::duration<double>(phaseEnd - phaseStart).count();
        state.SetIterationTime(phase);
        phaseMs.push_back(phase * 1000);
        floorMs.push_back(std::chrono::duration<double, std::milli>(phaseStart - floorStart).count());
        phaseCpuMs.push_back(phaseCpuEnd - phaseCpuStart);
        floorCpuMs.push_back(phaseCpuStart - floorCpuStart);
    }
    state.counters["files"] = static_cast<double>(listed);
    state.counters["matched"] = matched;
    state.counters["phase_ms"] = median(phaseMs);
    state.counters["floor_ms"] = median(floorMs);
    state.counters["ratio"] = median(floorMs) > 0 ? median(phaseMs) / median(floorMs) : 0;
    state.counters["phase_cpu_ms"] = median(phaseCpuMs);
    state.counters["floor_cpu_ms"] = median(floorCpuMs);
    state.counters["cpu_ratio"] = median(floorCpuMs) > 0 ? median(phaseCpuMs) / median(floorCpuMs) : 0;
}

void BM_DetermineFontFiles(benchmark::State &state)
{
    determine(state, ListedFamily);
}

void BM_DetermineFontFilesFreeType(benchmark::State &state)
{
    const FreeTypeLibrary library;
    determine(state, [&library](const QString &path) {
        ScalableFontFile font;
        return font.open(library, path) ? readSfntNames(font.face(), path).family : QString();
    });
}

} // namespace

BENCHMARK(BM_DetermineFontFiles)->Arg(2000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_DetermineFontFilesFreeType)->Arg(2000)->Unit(benchmark::kMillisecond)->UseManualTime();
