// The Compare Fonts window over every installed family (none checked), with
// the tests' fontconfig set-up and GLYPHOR_EXTRA_FONT_DIR's families:
//
// - first screen: making the window and drawing its first screen of rows;
// - scrolling: each page drawn (its rows wait for their fonts, which are
//   set up between events) and the time until its rows have their fonts,
//   the first time and on a return to pages already shown;
// - filters: a language and a character filter over every family, the
//   first (fontconfig's sets read) and then the median of later ones;
// - memory: resident memory with the main window alone, the peak with the
//   window open and scrolled, and after it closes and the faces are let go.
//
//   bench_compare_fonts [--files FOLDER] [PAGES]
//
// With --files the window compares the font files of FOLDER instead (the
// font files view), each added in its own face as its row comes into view.
// A timing program, not a test: run it once per set of families, e.g.
//   GLYPHOR_EXTRA_FONT_DIR=/tmp/fonts10k build/bench/bench_compare_fonts
#include "compare/compare_fonts.h"
#include "compare/frm_compare.h"
#include "platform/font_coverage.h"
#include "platform/font_style_reader.h"
#include "platform/font_system.h"
#include "platform/system_memory.h"

#include "main_window_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace glyphor;

namespace {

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

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double longest(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

void idleFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qSleep(5);
    }
}

// Runs the window's events until the rows in view have their fonts.
void waitForFaces(frmCompare &dialog)
{
    QCoreApplication::processEvents();
    while (dialog.FacesPending())
        QCoreApplication::processEvents();
}

struct Scroll
{
    std::vector<double> frames; // drawing each page
    std::vector<double> ready;  // each page's frame until its rows have their fonts
};

// Draws pages pages one after another from the top.
Scroll scrollPages(frmCompare &dialog, QListView &list, int pages)
{
    Scroll scroll;
    QScrollBar *bar = list.verticalScrollBar();
    bar->setValue(0);
    list.viewport()->repaint();
    waitForFaces(dialog);
    for (int page = 1; page <= pages && bar->value() < bar->maximum(); ++page) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(std::min(bar->maximum(), page * bar->pageStep()));
        list.viewport()->repaint();
        scroll.frames.push_back(msSince(timer));
        waitForFaces(dialog);
        scroll.ready.push_back(msSince(timer));
    }
    return scroll;
}

} // namespace

int main(int argc, char **argv)
{
    test::TestEnvironment environment;
    QApplication app(argc, argv);
    QString filesFolder;
    int pages = 40;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QStringLiteral("--files") && i + 1 < argc)
            filesFolder = QString::fromLocal8Bit(argv[++i]);
        else
            pages = std::max(1, argument.toInt());
    }

    test::MainWindowFixture f;
    QStringList families = f.realFonts->ScreenFonts();
    families.removeDuplicates();
    families.sort(Qt::CaseInsensitive);
    f.fonts.screenFonts = families;
    frmMain &w = f.load();
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    QCoreApplication::processEvents();

    CompareInput input;
    input.sampleText = QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789");
    input.pointSize = 14;
    if (filesFolder.isEmpty()) {
        input.names = families;
    } else {
        input.filesView = true;
        input.folder = filesFolder;
        input.names = QDir(filesFolder).entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")},
                                                  QDir::Files, QDir::Name);
    }
    input.checks = QList<bool>(input.names.size(), false);
    std::printf("%lld %s\n", static_cast<long long>(input.names.size()),
                input.filesView ? "font files" : "installed families");

    if (!input.filesView) {
        // What the window reads between events once its first rows are drawn.
        QElapsedTimer timer;
        timer.start();
        makeFontconfigCoverage()->InstalledFamiliesShowing({}, {}, {});
        std::printf("reading the installed fonts' character and language sets: %.1f ms\n", msSince(timer));
    }

    ReturnFreeMemoryToSystem();
    const long before = statusKilobytes("VmRSS");
    Scroll first;
    Scroll back;
    double firstScreen = 0;
    double firstScreenReady = 0;
    {
        QElapsedTimer timer;
        timer.start();
        frmCompare dialog(CompareServices{f.fonts, *f.styleReader, *f.coverage}, input, &w);
        dialog.resize(720, 620);
        dialog.show();
        (void)QTest::qWaitForWindowExposed(&dialog);
        auto *list = dialog.findChild<QListView *>(QStringLiteral("lstCompare"));
        list->viewport()->repaint();
        firstScreen = msSince(timer);
        waitForFaces(dialog);
        firstScreenReady = msSince(timer);

        first = scrollPages(dialog, *list, pages);
        back = scrollPages(dialog, *list, pages);

        // The filters over every font.
        auto timed = [&](const std::function<void()> &work) {
            QElapsedTimer t;
            t.start();
            work();
            return msSince(t);
        };
        auto *canShow = dialog.findChild<QCheckBox *>(QStringLiteral("chkCanShow"));
        auto *characters = dialog.findChild<QLineEdit *>(QStringLiteral("txtCanShow"));
        const double firstLanguage = timed([&] { dialog.SetLanguages({QStringLiteral("el")}); });
        const qsizetype greek = dialog.ShownRows().size();
        std::vector<double> languageTimes;
        for (int i = 0; i < 9; ++i) {
            const QStringList codes = i % 2 ? QStringList{QStringLiteral("el")}
                                            : QStringList{QStringLiteral("de"), QStringLiteral("fr")};
            languageTimes.push_back(timed([&] { dialog.SetLanguages(codes); }));
        }
        dialog.SetLanguages({});
        characters->setText(QStringLiteral("\u03A9a\u00E9"));
        std::vector<double> characterTimes;
        characterTimes.push_back(timed([&] { canShow->setChecked(true); }));
        const qsizetype omega = dialog.ShownRows().size();
        for (int i = 0; i < 9; ++i) {
            characterTimes.push_back(timed([&] {
                characters->setText(i % 2 ? QStringLiteral("\u03A9a\u00E9") : QStringLiteral("fox\u00E9"));
            }));
        }
        canShow->setChecked(false);
        const long peak = statusKilobytes("VmRSS");

        std::printf("first screen of rows: %.1f ms, in their own faces %.1f ms\n", firstScreen,
                    firstScreenReady);
        std::printf("scrolling a page, first showing: frame median %.2f ms, longest %.2f ms; "
                    "faces ready median %.1f ms, longest %.1f ms (%zu pages)\n",
                    median(first.frames), longest(first.frames), median(first.ready), longest(first.ready),
                    first.frames.size());
        std::printf("scrolling a page, on return:     frame median %.2f ms, longest %.2f ms; "
                    "faces ready median %.1f ms, longest %.1f ms\n",
                    median(back.frames), longest(back.frames), median(back.ready), longest(back.ready));
        std::printf("language filter: first %.1f ms (%lld Greek), later median %.1f ms, longest %.1f ms\n",
                    firstLanguage, static_cast<long long>(greek), median(languageTimes), longest(languageTimes));
        std::printf("character filter: first %.1f ms (%lld with Omega), later median %.1f ms, longest %.1f ms\n",
                    characterTimes.front(), static_cast<long long>(omega),
                    median({characterTimes.begin() + 1, characterTimes.end()}), longest(characterTimes));
        std::printf("memory: main window %ld MB, with the window open %ld MB (+%ld MB)\n", before / 1024,
                    peak / 1024, (peak - before) / 1024);
    }
    // The faces lingering in the font system are let go after a pause.
    idleFor(2500);
    ReturnFreeMemoryToSystem();
    const long after = statusKilobytes("VmRSS");
    std::printf("memory after the window closed: %ld MB (+%ld MB over the main window)\n", after / 1024,
                (after - before) / 1024);
    return 0;
}
