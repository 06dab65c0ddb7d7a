// Memory of "Print all listed" over many font files: each sheet printed over
// 300 and 1,000 files of a folder of hard links to the font packages'
// TrueType files, each run in a process of its own, written as a PDF.
// Reports the resident memory before the run, the peak during it, and what
// is still held just after it and after the program has been idle for 2
// and for 20 seconds ("before" is after a run over one file and 20 seconds
// idle); the PDF's size and page count show that the output is whole.
//
//   bench_print_memory [COUNT...]            the runs (300 and 1000 by default)
//   bench_print_memory --run STYLE COUNT     one run (used by the above)
#include "fake_dialogs.h"
#include "base/globals.h"
#include "platform/dialogs.h"
#include "platform/font_style_reader.h"
#include "platform/font_system.h"
#include "platform/print_service.h"
#include "print/print_document.h"
#include "print/print_run.h"
#include "test_environment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

#include <unistd.h>

using namespace glyphor;

namespace {

// A figure of /proc/self/status in kB: VmRSS now, VmHWM the peak.
long statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

const char *styleName(int style)
{
    static const char *const names[] = {"character set", "point sizes", "line per font"};
    return names[style];
}

// Lets the program sit idle, running its events, for ms milliseconds.
void idleFor(int ms)
{
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
}

int oneRun(int style, int count)
{
    // count names, hard links to the package files in turn.
    QTemporaryDir folder;
    const QStringList files = glyphor::test::PackageTrueTypeFiles();
    if (files.isEmpty())
        return 1;
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString &file = files.at(i % files.size());
        const QString name = QStringLiteral("%1 %2").arg(i, 4, 10, QLatin1Char('0')).arg(QFileInfo(file).fileName());
        const QString target = folder.filePath(name);
        if (::link(QFile::encodeName(file).constData(), QFile::encodeName(target).constData()) != 0)
            QFile::copy(file, target);
        names << name;
    }

    Globals globals;
    QTemporaryDir appDir;
    globals.AppDir = appDir.path() + QStringLiteral("/");
    std::unique_ptr<FontSystem> fonts = makeLinuxFontSystem();
    std::unique_ptr<FontStyleReader> styleReader = makeFreeTypeStyleReader();
    test::FakeDialogs dialogs; // answers Ok, cancels choosers
    QTemporaryDir documents;
    std::unique_ptr<PrintService> printer = makeLinuxPrintService(documents.path());
    PrintDocument document(*printer);
    PrintRun run(PrintRunServices{globals, *fonts, *styleReader, dialogs, document},
                 PrintRunView{[](const QString &) {}, [](int) { QCoreApplication::processEvents(); }, [] {},
                              [](const QString &) {}, [] { QCoreApplication::processEvents(); }, [] {}});

    PrintRunInput input;
    input.filesView = true;
    input.rowNames = names;
    input.rowChecked = QList<bool>(names.size(), false);
    input.listCount = int(names.size());
    input.folder = folder.path();
    input.sizeText = QStringLiteral("12");
    input.sampleText = QStringLiteral("The quick brown fox jumps over the lazy dog.");

    // "Before" is a program that has printed already: Qt's font list and
    // the sheets' own fonts loaded by a run over one file.
    PrintRunInput first = input;
    first.rowNames = names.mid(0, 1);
    first.rowChecked = {false};
    first.listCount = 1;
    run.Run(first, PrintStyle(style), false);
    idleFor(20000);
    const long before = statusKilobytes("VmRSS");
    QElapsedTimer clock;
    clock.start();
    run.Run(input, PrintStyle(style), false);
    const double seconds = clock.nsecsElapsed() / 1e9;
    const long peak = statusKilobytes("VmHWM");
    const long after = statusKilobytes("VmRSS");
    idleFor(2000);
    const long soon = statusKilobytes("VmRSS");
    idleFor(18000);
    const long settled = statusKilobytes("VmRSS");

    const QString pdf = document.Destination();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished();
    QString pages = QStringLiteral("?");
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(QStringLiteral("Pages:")))
            pages = line.mid(6).trimmed();
    }
    std::printf("%s, %d files: %.1f s; before %ld MB, peak %ld MB, just after %ld MB, idle 2 s %ld MB, 20 s %ld MB; "
                "PDF %lld kB, %s pages\n",
                styleName(style), count, seconds, before / 1024, peak / 1024, after / 1024, soon / 1024, settled / 1024,
                QFileInfo(pdf).size() / 1024, qPrintable(pages));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // No printer: every job goes to a PDF file.
    qputenv("CUPS_SERVER", "/nonexistent/glyphor-bench.sock");
    if (argc == 4 && qstrcmp(argv[1], "--run") == 0) {
        glyphor::test::TestEnvironment environment;
        QApplication app(argc, argv);
        return oneRun(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt());
    }
    QCoreApplication app(argc, argv);
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts << QByteArray(argv[i]).toInt();
    if (counts.isEmpty())
        counts = {300, 1000};
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (loadavg.open(QIODevice::ReadOnly))
        std::printf("load average at start: %s", loadavg.readAll().constData());
    for (const int style : {0, 1, 2}) {
        for (const int count : counts) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--run"), QString::number(style), QString::number(count)});
            child.waitForFinished(-1);
            std::fflush(stdout);
        }
    }
    QFile loadEnd(QStringLiteral("/proc/loadavg"));
    if (loadEnd.open(QIODevice::ReadOnly))
        std::printf("load average at the end: %s", loadEnd.readAll().constData());
    return 0;
}
