// Printing font files: the character-set and point-size sheets for 200
// TrueType files of Debian's font packages, made temporary fonts, composed
// and written as PDF, against pango-view rendering the same fonts one PDF
// each at the same sizes; adding and removing 200 temporary fonts; and peak
// memory of a 1,000-page document with one and with six fonts.
//
//   bench_print_sheets [count]        the timings (count files, default 200)
//   bench_print_sheets --memory PAGES FONTS   one memory run (used by the above)
#include "fake_dialogs.h"
#include "base/globals.h"
#include "catalog/fot_reader.h"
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
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

using namespace glyphor;

using glyphor::test::PackageTrueTypeFiles;

namespace {

const QString SampleText = QStringLiteral("The quick brown fox jumps over the lazy dog.");

// The TrueType files of the font packages, in a stable order.
QStringList packageFonts(int count)
{
    // Picks count files spread evenly over the sorted list. With 1,000 files and a count of 200
    // the step is 5.0, so indices 0, 5, 10 and so on are taken. With fewer files than count the
    // step is 1 and every file is taken.
    const QStringList files = PackageTrueTypeFiles();
    // Spread over the packages rather than the first folder only.
    QStringList chosen;
    const double step = files.size() > count ? double(files.size()) / count : 1.0;
    for (double i = 0; int(i) < files.size() && chosen.size() < count; i += step)
        chosen << files.at(int(i));
    return chosen;
}

// Returns VmHWM in kB, or -1 if the status file cannot be opened or has no such line.
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// One complete print setup. The members are built in declaration order: the document after the
// printer, and the run after everything it is given by reference. appDir is filled into globals
// only in the constructor body, after all members exist. The PDFs are written under documents,
// which is removed together with the Rig.
struct Rig
{
    Globals globals;
    std::unique_ptr<FontSystem> fonts = makeLinuxFontSystem();
    std::unique_ptr<FontStyleReader> styleReader = makeFreeTypeStyleReader();
    test::FakeDialogs dialogs; // answers Ok, cancels choosers
    QTemporaryDir documents;
    std::unique_ptr<PrintService> printer = makeLinuxPrintService(documents.path());
    PrintDocument document{*printer};
    // Only the progress callback runs events, which keeps the window system responsive during long
    // runs.
    PrintRun run{PrintRunServices{globals, *fonts, *styleReader, dialogs, document},
                 PrintRunView{[](const QString &) {}, [](int) { QCoreApplication::processEvents(); },
                              [] {}, [](const QString &) {}, [] {}, [] {}}};
    QTemporaryDir appDir;

    Rig() { globals.AppDir = appDir.path() + QStringLiteral("/"); }
};

// Prints every file of the folder in the files view, with no row checked, at size 12. It times
// only the Run call and returns the seconds.
double ourSheets(Rig &rig, const QString &folder, const QStringList &names, PrintStyle style)
{
    PrintRunInput input;
    input.filesView = true;
    input.rowNames = names;
    input.rowChecked = QList<bool>(names.size(), false);
    input.listCount = int(names.size());
    input.folder = folder;
    input.sizeText = QStringLiteral("12");
    input.sampleText = SampleText;
    QElapsedTimer clock;
    clock.start();
    rig.run.Run(input, style, false);
    return clock.nsecsElapsed() / 1e9;
}

// Builds pango markup close to one sheet: the family name in Liberation Mono, then either the
// character table or the point-size samples.
QString pangoMarkup(PrintStyle style, const QString &family)
{
    const QString escaped = family.toHtmlEscaped();
    QString markup = QStringLiteral("<span font_family=\"Liberation Mono\" size=\"14pt\">%1</span>\n").arg(escaped);
    if (style == PrintStyle::CharacterSet) {
        // This gives 46 rows, each holding the codes r, r+46 and so on up to 255. Row 24 holds 24,
        // 70, 116, 162, 208 and 254, and row 69 holds five codes. Codes 128 to 159 are shown as
        // '?'.
        for (int r = 24; r <= 69; ++r) {
            for (int c = r; c <= 255; c += 46) {
                const QChar ch = QChar(c < 128 || c >= 160 ? char16_t(c) : u'?');
                markup += QStringLiteral("<span font_family=\"Liberation Mono\" size=\"9pt\">\t%1:</span>"
                                         "<span size=\"11pt\">\t%2</span>")
                              .arg(c)
                              .arg(QString(ch).toHtmlEscaped());
            }
            markup += u'\n';
        }
    } else {
        // Each size gets an underlined 8-point label followed by the sample text at that size.
        for (const int s : {8, 12, 16, 20, 24, 36, 54})
            markup += QStringLiteral("<span font_family=\"Liberation Mono\" size=\"8pt\"><u>%1 pt.</u></span>\n"
                                     "<span size=\"%1pt\">%2</span>\n\n")
                          .arg(s)
                          .arg(SampleText.toHtmlEscaped());
    }
    return markup;
}

// For each file, fc-scan reads its first family name, and pango-view renders that family into its
// own p<n>.pdf. The fc-scan calls fall inside the timed span. failures counts renders that time
// out after 60 s or exit non-zero.
double pangoSheets(const QStringList &files, PrintStyle style, const QString &outDir, int *failures)
{
    QElapsedTimer clock;
    clock.start();
    int n = 0;
    for (const QString &file : files) {
        QProcess scan;
        scan.start(QStringLiteral("fc-scan"), {QStringLiteral("--format"), QStringLiteral("%{family[0]}"), file});
        scan.waitForFinished();
        const QString family = QString::fromUtf8(scan.readAllStandardOutput()).trimmed();
        QProcess pango;
        pango.start(QStringLiteral("pango-view"),
                    {QStringLiteral("-q"), QStringLiteral("--markup"),
                     QStringLiteral("--font=") + family + QStringLiteral(" 11"),
                     QStringLiteral("--text=") + pangoMarkup(style, family),
                     QStringLiteral("--output=") + QDir(outDir).filePath(QStringLiteral("p%1.pdf").arg(n++))});
        if (!pango.waitForFinished(60000) || pango.exitCode() != 0)
            ++*failures;
    }
    return clock.nsecsElapsed() / 1e9;
}

// Prints pages rows in the character-set style, cycling through the first fontCount families. It
// writes the peak before and after the run as two numbers on one line, which the parent process
// splits on the blank.
int memoryRun(int pages, int fontCount)
{
    Rig rig;
    const QStringList families = {QStringLiteral("DejaVu Sans"),    QStringLiteral("DejaVu Serif"),
                                  QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Sans"),
                                  QStringLiteral("Liberation Serif"), QStringLiteral("Liberation Mono")};
    PrintRunInput input;
    for (int i = 0; i < pages; ++i)
        input.rowNames << families.at(i % fontCount);
    input.rowChecked = QList<bool>(pages, false);
    input.listCount = pages;
    input.sizeText = QStringLiteral("12");
    input.sampleText = SampleText;
    const long before = peakKilobytes();
    rig.run.Run(input, PrintStyle::CharacterSet, false);
    std::printf("%ld %ld\n", before, peakKilobytes());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // No printer: every job goes to a PDF file.
    qputenv("CUPS_SERVER", "/nonexistent/glyphor-bench.sock");
    // Memory mode needs four arguments. Otherwise argv[1] is the file count, and a non-numeric
    // argument gives 0.
    const bool memory = argc >= 4 && qstrcmp(argv[1], "--memory") == 0;
    const int count = !memory && argc >= 2 ? QByteArray(argv[1]).toInt() : 200;

    // The files are made known to fontconfig so that pango-view can select
    // them by name; Glyphor prints them as font files all the same.
    QTemporaryDir folder;
    // The links and GLYPHOR_EXTRA_FONT_DIR are set up before the test environment and QApplication
    // are made, and the memory runs skip this step.
    if (!memory) {
        for (const QString &file : packageFonts(count))
            QFile::link(file, QDir(folder.path()).filePath(QFileInfo(file).fileName()));
        qputenv("GLYPHOR_EXTRA_FONT_DIR", QFile::encodeName(folder.path()));
    }
    glyphor::test::TestEnvironment environment;
    QApplication app(argc, argv);
    if (memory)
        return memoryRun(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt());

    // fc-list is run and waited for before any timing starts, so its cost stays out of the figures
    // below.
    QProcess::execute(QStringLiteral("fc-list"), {QStringLiteral("-q")});
    // Only the .ttf links are kept, sorted by name. The same list drives the temporary-font test
    // and Glyphor's sheets.
    const QStringList names = QDir(folder.path()).entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name);
    std::printf("%lld font files from /usr/share/fonts/truetype\n", qlonglong(names.size()));

    {
        Rig rig;
        QElapsedTimer clock;
        clock.start();
        QStringList resources;
        for (const QString &name : names) {
            // Each file gets a resource file in AppDir that is made and added in turn. A single
            // font-change broadcast after all the adds, and another after all the removes, is
            // included in each timing.
            const QString resource = rig.globals.AppDir + ResourceFileName(name);
            rig.fonts->CreateScalableFontResource(0, resource, QDir(folder.path()).filePath(name), QString());
            rig.fonts->AddFontResource(resource);
            resources << resource;
        }
        rig.fonts->BroadcastFontChange();
        const double added = clock.nsecsElapsed() / 1e9;
        clock.restart();
        for (const QString &resource : std::as_const(resources))
            rig.fonts->RemoveFontResource(resource);
        rig.fonts->BroadcastFontChange();
        std::printf("temporary fonts: made and added %.3f s, removed %.3f s\n", added,
                    clock.nsecsElapsed() / 1e9);
    }

    for (const PrintStyle style : {PrintStyle::CharacterSet, PrintStyle::PointSizes}) {
        const char *label = style == PrintStyle::CharacterSet ? "character set" : "point sizes";
        // A fresh Rig for each style gives each style its own document and destination. The
        // destination is printed while the Rig still exists.
        Rig rig;
        const double ours = ourSheets(rig, folder.path(), names, style);
        QTemporaryDir pangoOut;
        int failures = 0;
        // The listing is rebuilt with full paths by putting the folder path in front of each name
        // at the "^" anchor.
        const double pango = pangoSheets(QDir(folder.path()).entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)
                                             .replaceInStrings(QRegularExpression(QStringLiteral("^")),
                                                               folder.path() + QStringLiteral("/")),
                                         style, pangoOut.path(), &failures);
        // A ratio above 1 means Glyphor took longer than pango-view for the same files.
        std::printf("%s: Glyphor %.3f s (%s), pango-view %.3f s (%d failed), ratio %.2f\n", label, ours,
                    qPrintable(rig.document.Destination()), pango, failures, ours / pango);
    }

    // Each memory case runs in a child process, so its VmHWM reflects that run alone. A line is
    // printed only when the child's output splits into exactly two figures.
    for (const int fonts : {1, 6}) {
        for (const int pages : {250, 1000}) {
            QProcess run;
            run.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--memory"), QString::number(pages), QString::number(fonts)});
            run.waitForFinished(-1);
            const QStringList figures = QString::fromLatin1(run.readAllStandardOutput()).split(u' ');
            if (figures.size() == 2)
                std::printf("memory: %d pages, %d fonts: peak %s kB (before the run %s kB)\n", pages, fonts,
                            qPrintable(figures.at(1).trimmed()), qPrintable(figures.at(0)));
        }
    }
    return 0;
}
