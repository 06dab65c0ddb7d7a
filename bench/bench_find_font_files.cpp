// The font file search over 20,000 font files in 2,000 folders (hard links
// to the TrueType files of Debian's font packages), side by side with
// fc-scan over the same files, and the longest time the dialog kept its
// events waiting during the search. A timing program of its own, since it
// compares with an outside program.
//
//   bench_find_font_files [folders [files-per-folder]]
#include "base/globals.h"
#include "base/services.h"
#include "catalog/dir_list_box.h"
#include "fake_dialogs.h"
#include "fake_process_launcher.h"
#include "fake_settings_store.h"
#include "fake_style_reader.h"
#include "fake_system_info.h"
#include "find/frm_find_ttf.h"
#include "platform/font_coverage.h"
#include "platform/font_info.h"
#include "platform/font_system.h"
#include "platform/print_service.h"
#include "platform/trash.h"
#include "test_environment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

using namespace glyphor;

using glyphor::test::PackageTrueTypeFiles;

namespace {

// folders folders of files files each, 50 to a parent: hard links where the
// file system allows, else symbolic links to the files.
QStringList makeTree(const QString &root, int folders, int files, bool &hardLinks)
{
    const QStringList sources = PackageTrueTypeFiles();
    QStringList made;
    hardLinks = true;
    int next = 0;
    for (int f = 0; f < folders; ++f) {
        const QString folder = QStringLiteral("%1/group%2/folder%3").arg(root).arg(f / 50, 3, 10, QLatin1Char('0')).arg(f, 4, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        for (int i = 0; i < files; ++i) {
            const QString &source = sources.at(next++ % sources.size());
            const QString target = folder + QStringLiteral("/font%1.ttf").arg(i);
            const QByteArray from = QFile::encodeName(source);
            const QByteArray to = QFile::encodeName(target);
            if (::link(from.constData(), to.constData()) != 0) {
                hardLinks = false;
                if (::symlink(from.constData(), to.constData()) != 0)
                    continue;
            }
            made.append(target);
        }
    }
    return made;
}

double fcScanSeconds(const QStringList &files)
{
    QElapsedTimer clock;
    clock.start();
    constexpr qsizetype Chunk = 2000;
    for (qsizetype at = 0; at < files.size(); at += Chunk) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(QStringLiteral("fc-scan"),
                      QStringList{QStringLiteral("--format"), QStringLiteral("%{fullname[0]}\n")}
                          + files.mid(at, Chunk));
        if (!process.waitForFinished(-1))
            return -1;
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    test::TestEnvironment environment;
    QApplication app(argc, argv);
    const int folders = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int perFolder = argc > 2 ? std::atoi(argv[2]) : 10;

    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/bench-find-XXXXXX"));
    const QString tree = work.path() + QStringLiteral("/tree");
    bool hardLinks = false;
    const QStringList files = makeTree(tree, folders, perFolder, hardLinks);
    QDir(work.path()).mkpath(QStringLiteral("app"));
    QDir(work.path()).mkpath(QStringLiteral("fonts"));

    Globals globals;
    globals.AppDir = work.path() + QStringLiteral("/app/");
    globals.FontDir = work.path() + QStringLiteral("/fonts/");
    globals.FindPath = tree;
    test::FakeSettingsStore settings;
    const auto fonts = makeLinuxFontSystem();
    test::FakeStyleReader styleReader;
    test::FakeDialogs dialogs;
    test::FakeProcessLauncher processes;
    test::FakeSystemInfo system;
    const auto printer = makeLinuxPrintService(work.path());
    const auto fontInfo = makeLinuxFontInfoSource();
    const auto trash = makeFreedesktopTrash(work.path() + QStringLiteral("/Trash"));
    const auto coverage = makeFontconfigCoverage();
    Services services{globals,   settings, *fonts,   styleReader, dialogs, processes,
                      system,    *printer, *fontInfo, *trash,    *coverage};

    std::printf("%lld font files (%s) in %d folders\n", static_cast<long long>(files.size()),
                hardLinks ? "hard links" : "symbolic links", folders);

    // Both read the files from a warm cache: only 314 files lie behind the
    // links, and one pass over them is made first.
    fcScanSeconds(files.mid(0, 500));

    frmFindTTF dialog(services);
    dialog.show();
    QCoreApplication::processEvents();
    dialog.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QString());
    QElapsedTimer clock;
    clock.start();
    dialog.findChild<QPushButton *>(QStringLiteral("cmdSearch"))->click();
    const double find = double(clock.nsecsElapsed()) / 1e9;
    const int listed = dialog.findChild<QListWidget *>(QStringLiteral("lstTTFMatch"))->count();
    std::printf("find (empty text, every file listed): %8.2f s  %d matches\n", find, listed);
    std::printf("longest wait for events:             %8lld ms (goal: under 100 ms)\n",
                static_cast<long long>(dialog.LongestEventGap()));
    std::fflush(stdout);
    const double fcScan = fcScanSeconds(files);

    std::printf("fc-scan over the same files:         %8.2f s\n", fcScan);
    std::printf("ratio find / fc-scan:                %8.2f  (goal: at most 0.50)\n", find / fcScan);
    return listed == files.size() ? 0 : 1;
}
