// Font files and folders given from outside: on the command line, handed
// over by a second start and dropped on the main window.
#include "app/command_line.h"
#include "app/frm_startup.h"
#include "catalog/dir_list_box.h"
#include "catalog/grid.h"
#include "catalog/grid_model.h"
#include "fake_instance_channel.h"
#include "font_fixtures.h"
#include "main_window_fixture.h"
#include "modal_dialog.h"
#include "platform/instance_lock.h"
#include "test_environment.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace glyphor;
using namespace glyphor::test;

namespace {

// One row of the parsing table: the arguments, the switch string expected and the absolute paths
// expected. The name becomes the gtest case name through the lambda given to
// INSTANTIATE_TEST_SUITE_P.
struct ParseCase
{
    const char *name;
    QStringList arguments;
    QString switches;
    QStringList paths;
};

class CommandLineTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(CommandLineTest, SplitsSwitchesFromAbsolutePaths)
{
    // Relative arguments are resolved against the folder passed here, not the process's own. For
    // example, "fonts/../b.ttf" becomes "/home/u/work/b.ttf" wherever the test runs.
    const CommandLineArguments parsed = ParseCommandLine(GetParam().arguments, QStringLiteral("/home/u/work"));
    EXPECT_EQ(parsed.switches, GetParam().switches);
    EXPECT_EQ(parsed.paths, GetParam().paths);
}

// Switches are joined by single spaces in the order given, so an empty argument gives a leading
// blank (" /verfont"). Paths come out absolute and cleaned, which drops a trailing slash. Only the
// exact lowercase switch names count as switches. The first "--" is dropped and ends switch
// handling.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(
        ParseCase{"Nothing", {}, "", {}},
        ParseCase{"VerifySwitchAlone", {"/verfont"}, "/verfont", {}},
        ParseCase{"SwitchesKeepTheirOrder", {"/dispfont", "/verfont"}, "/dispfont /verfont", {}},
        ParseCase{"AnEmptyArgumentIsKeptAsABlank", {"", "/verfont"}, " /verfont", {}},
        ParseCase{"AbsoluteFile", {"/usr/share/fonts/a.otf"}, "", {"/usr/share/fonts/a.otf"}},
        ParseCase{"RelativeFileFromTheWorkingFolder", {"fonts/../b.ttf"}, "", {"/home/u/work/b.ttf"}},
        ParseCase{"FolderWithTrailingSlash", {"/tmp/fonts/"}, "", {"/tmp/fonts"}},
        ParseCase{"SwitchAmongFiles", {"a.ttf", "/dispfont", "/x/b.otf"}, "/dispfont",
                  {"/home/u/work/a.ttf", "/x/b.otf"}},
        // A path is never a switch, whatever it contains.
        ParseCase{"PathContainingASwitch", {"/srv/dispfonts/c.ttf"}, "", {"/srv/dispfonts/c.ttf"}},
        ParseCase{"SwitchInAnotherCaseIsAPath", {"/VERFONT"}, "", {"/VERFONT"}},
        // After "--" every argument is a path, the switches' names too.
        ParseCase{"PathsAfterTheEndOfOptions", {"/dispfont", "--", "--file.ttf", "/verfont"}, "/dispfont",
                  {"/home/u/work/--file.ttf", "/verfont"}},
        ParseCase{"OnlyTheFirstEndOfOptionsIsDropped", {"--", "--"}, "", {"/home/u/work/--"}}),
    [](const auto &info) { return std::string(info.param.name); });

// One row of the request table: the arguments, the kind expected and the option expected to be
// reported.
struct RequestCase
{
    const char *name;
    QStringList arguments;
    CommandLineRequest::Kind kind;
    QString option;
};

class CommandLineRequestTest : public ::testing::TestWithParam<RequestCase>
{
};

TEST_P(CommandLineRequestTest, OptionsUpToTheEndOfOptionsDecide)
{
    const CommandLineRequest request = ReadCommandLineRequest(GetParam().arguments);
    EXPECT_EQ(request.kind, GetParam().kind);
    EXPECT_EQ(request.option, GetParam().option);
}

using Kind = CommandLineRequest::Kind;
// Arguments are read from the left up to the first "--", and the first one that starts with "--"
// decides the kind. Files, single-slash switches and "-x" leave the kind at Run. An option with
// "=value" attached counts as unknown.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineRequestTest,
    ::testing::Values(
        RequestCase{"Nothing", {}, Kind::Run, ""},
        RequestCase{"FilesAndSwitches", {"a.ttf", "/verfont", "/dispfont", "-x"}, Kind::Run, ""},
        RequestCase{"Help", {"a.ttf", "--help"}, Kind::Help, "--help"},
        RequestCase{"Version", {"--version", "a.ttf"}, Kind::Version, "--version"},
        RequestCase{"TheFirstOptionDecides", {"--version", "--help"}, Kind::Version, "--version"},
        RequestCase{"UnknownOption", {"a.ttf", "--bogus", "--help"}, Kind::Unknown, "--bogus"},
        RequestCase{"OptionWithAValueIsUnknown", {"--help=all"}, Kind::Unknown, "--help=all"},
        RequestCase{"OptionsAfterTheEndOfOptionsArePaths", {"--", "--help", "--bogus"}, Kind::Run, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CommandLineAnswer, HelpAndVersionEndWithZeroAndAnUnknownOptionWithTwo)
{
    // For Run the answer is nullopt, so start-up goes on. Help and version end with 0, and an
    // unknown option ends with 2.
    EXPECT_EQ(AnswerCommandLineRequest({Kind::Run, {}}, "glyphor"), std::nullopt);
    EXPECT_EQ(AnswerCommandLineRequest({Kind::Help, "--help"}, "glyphor"), 0);
    EXPECT_EQ(AnswerCommandLineRequest({Kind::Version, "--version"}, "glyphor"), 0);
    EXPECT_EQ(AnswerCommandLineRequest({Kind::Unknown, "--bogus"}, "glyphor"), 2);
    EXPECT_EQ(VersionLine(), "Glyphor 3.10\n");
    const QString usage = UsageText("glyphor");
    for (const char *part : {"Usage: glyphor", "FILE", "FOLDER", "--version", "--help", "/verfont", "/dispfont"})
        EXPECT_TRUE(usage.contains(QLatin1String(part))) << part;
}

// A fixture with a scratch folder of five files: three fonts, a text file, and a .ttf whose
// contents are no usable font. Each test starts the program through the splash with its own
// arguments.
class OpenFromOutside : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fonts = f.scratchDir() + QStringLiteral("fonts");
        QDir().mkpath(fonts);
        // withFamily gives this file its own family name, which later tests expect to see in
        // txtFontName.
        otf = writeFixture(fonts, QStringLiteral("Outlines.otf"),
                           withFamily(NimbusSansOpenType, QStringLiteral("Postscript Outlines")));
        serif = copyFixture(LiberationSerif, fonts, QStringLiteral("b serif.ttf"));
        // The uppercase ".TTF" extension is still expected to be listed and checked when several
        // files are given.
        mono = copyFixture(DejaVuMono, fonts, QStringLiteral("c mono.TTF"));
        notes = writeFixture(fonts, QStringLiteral("notes.txt"), "not a font");
        // The contents are expected to be refused as a font.
        broken = writeFixture(fonts, QStringLiteral("broken.ttf"), QByteArrayLiteral("\0\1\0\0 garbage"));
    }

    // The program started with arguments, as the splash starts it.
    std::unique_ptr<frmMain> start(const QStringList &arguments)
    {
        // Each start makes a new lock on the same file and a new splash. Form_Load returns the
        // main window, or null when the start ends without one, as when another instance holds the
        // lock.
        lock = std::make_unique<InstanceLock>(f.scratchDir() + QStringLiteral("glyphor.lock"));
        splash = std::make_unique<frmStartup>(*f.services, *lock, channel, arguments);
        return splash->Form_Load();
    }

    // Column 1 of the grid's current row holds the file name.
    QString currentFileRow(frmMain &w) { return ui(w).grdFiles->Model().CellText(ui(w).grdFiles->Model().Row(), 1); }

    // Members are destroyed in reverse order, so splash goes first, then lock and channel, and the
    // fixture f last.
    MainWindowFixture f;
    FakeInstanceChannel channel;
    std::unique_ptr<InstanceLock> lock;
    std::unique_ptr<frmStartup> splash;
    QString fonts, otf, serif, mono, notes, broken;
};

} // namespace

TEST_F(OpenFromOutside, AFileOnTheCommandLineIsHighlightedAndPreviewedInItsFolder)
{
    const auto w = start({serif});
    ASSERT_NE(w, nullptr);
    // Tab 1 is the files view. A start without arguments leaves Tab 0.
    EXPECT_EQ(w->Tab(), 1);
    EXPECT_EQ(ui(*w).dirDirectory->Path(), fonts);
    EXPECT_EQ(currentFileRow(*w), QStringLiteral("b serif.ttf"));
    EXPECT_EQ(ui(*w).lblFileName->text(), serif);
    EXPECT_EQ(ui(*w).txtFontName->text(), QStringLiteral("Liberation Serif"));
    // The widths drawn with the sample box's font are compared with the widths read from the file,
    // so the preview uses this file's font.
    EXPECT_EQ(drawnAdvances(ui(*w).txtDisp->font()), fileAdvances(LiberationSerif));
    EXPECT_TRUE(f.dialogs.shown.empty());
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(ui(*w).selChangetoFontDir->isEnabled());
}

TEST_F(OpenFromOutside, AFolderOpensAtItsFirstFontFile)
{
    // The trailing slash is dropped during parsing, so the folder shown must equal fonts exactly.
    const auto w = start({fonts + u'/'});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Tab(), 1);
    EXPECT_EQ(ui(*w).dirDirectory->Path(), fonts);
    EXPECT_EQ(ui(*w).grdFiles->Model().Row(), 0);
    // Row 0 must be "b serif.ttf" even though "Outlines.otf" is in the same folder. So the listing
    // does not use plain byte order, where the capital O would come first.
    EXPECT_EQ(currentFileRow(*w), QStringLiteral("b serif.ttf"));
    EXPECT_EQ(ui(*w).txtFontName->text(), QStringLiteral("Liberation Serif"));
}

TEST_F(OpenFromOutside, SeveralFilesOfAFolderShowTheFirstAndCheckTheOthers)
{
    const auto w = start({otf, mono});
    ASSERT_NE(w, nullptr);
    const GridModel &grid = ui(*w).grdFiles->Model();
    EXPECT_EQ(currentFileRow(*w), QStringLiteral("Outlines.otf"));
    EXPECT_EQ(ui(*w).txtFontName->text(), QStringLiteral("Postscript Outlines"));
    QStringList checked;
    for (int row = 0; row < grid.Rows(); ++row) {
        // A row counts as checked when its column-0 picture is the window's checked handle. Only
        // the second file should be checked; the first is the current row instead.
        if (grid.CellPictureHandle(row, 0) == MainWindowProbe::checkedHandle(*w))
            checked << grid.CellText(row, 1);
    }
    EXPECT_EQ(checked, QStringList{QStringLiteral("c mono.TTF")});
}

TEST_F(OpenFromOutside, WhatIsNoFontOrMissingIsReportedAndChangesNothing)
{
    const QString missing = fonts + QStringLiteral("/gone.ttf");
    const auto w = start({missing, notes, broken});
    ASSERT_NE(w, nullptr);
    // This local shadows the member notes, so the text file's path below is reached through
    // this->notes.
    const auto notes = f.dialogs.messages(QStringLiteral("Please Note"));
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_TRUE(notes[0].prompt.contains(missing));
    EXPECT_TRUE(notes[0].prompt.contains(QStringLiteral("File not found")));
    // The text file and the broken .ttf are reported together in one message ("2 paths"). The
    // missing file gets a message of its own, which comes first.
    EXPECT_TRUE(notes[1].prompt.contains(QStringLiteral("not font files that Glyphor can show (2 paths)")))
        << notes[1].prompt.toStdString();
    // Refused paths are listed in the order given, separated by CRLF.
    EXPECT_TRUE(notes[1].prompt.contains(this->notes + QStringLiteral("\r\n") + broken))
        << notes[1].prompt.toStdString();
    // The window is as a start without arguments leaves it.
    EXPECT_EQ(w->Tab(), 0);
    // The folder is compared after QDir::cleanPath, which removes a trailing slash or doubled
    // separators from the fixture's font folder.
    EXPECT_EQ(ui(*w).dirDirectory->Path(), QDir::cleanPath(f.fontDir()));
}

// Many paths refused for one cause (missing, or not fonts) give one
// message naming the first few and counting the rest.
TEST_F(OpenFromOutside, ManyRefusedPathsGiveOneMessage)
{
    QStringList missing;
    QStringList noFonts;
    // Thousands of paths show that the message does not grow with their number.
    for (int i = 0; i < 10000; ++i)
        missing.append(fonts + QStringLiteral("/gone %1.ttf").arg(i));
    for (int i = 0; i < 1000; ++i)
        noFonts.append(writeFixture(fonts, QStringLiteral("notes %1.txt").arg(i), "not a font"));
    struct Case
    {
        const char *name;
        QStringList paths;
        QString cause;
    };
    for (const Case &c : {Case{"missing", missing, QStringLiteral("File not found")},
                          Case{"not fonts", noFonts, QStringLiteral("not font files that Glyphor can show")}}) {
        SCOPED_TRACE(c.name);
        // Both cases share the fixture's record of dialogs, so it is cleared before each start.
        f.dialogs.shown.clear();
        const auto w = start(c.paths);
        ASSERT_NE(w, nullptr);
        const auto shown = f.dialogs.messages(QStringLiteral("Please Note"));
        ASSERT_EQ(shown.size(), 1u);
        const QString &prompt = shown[0].prompt;
        EXPECT_TRUE(prompt.contains(c.cause)) << prompt.toStdString();
        EXPECT_TRUE(prompt.contains(c.paths[0])) << prompt.toStdString();
        EXPECT_TRUE(prompt.contains(c.paths[2])) << prompt.toStdString();
        // The fourth path must not be followed by a CR line break, so at most three paths are
        // listed.
        EXPECT_FALSE(prompt.contains(c.paths[3] + u'\r')) << prompt.toStdString();
        // The rest are counted: 10000 missing paths give "and 9997 more", and 1000 text files give
        // "and 997 more".
        EXPECT_TRUE(prompt.contains(QStringLiteral("and %1 more").arg(c.paths.size() - 3))) << prompt.toStdString();
        EXPECT_EQ(w->Tab(), 0);
    }
}

// A path longer than the system takes is refused, and a message shows any
// path elided in the middle, whatever its length.
struct LongPathCase
{
    const char *name;
    qsizetype length;
};

// Combines the OpenFromOutside fixture with a length parameter.
class OpenLongPath : public OpenFromOutside, public ::testing::WithParamInterface<LongPathCase>
{
};

TEST_P(OpenLongPath, IsRefusedInOneShortMessage)
{
    // The folder part repeats, so only the head and the tail of the path
    // are told apart.
    QString path = fonts;
    // "/sub" is added until the path is within 20 characters of the target, then "/the end.ttf"
    // (12 characters) is added. For 1000, the loop stops at 980 to 983 characters, so the final
    // path has 992 to 995.
    while (path.size() < GetParam().length - 20)
        path += QStringLiteral("/sub");
    path += QStringLiteral("/the end.ttf");
    const auto w = start({path});
    ASSERT_NE(w, nullptr);
    const auto notes = f.dialogs.messages(QStringLiteral("Please Note"));
    ASSERT_EQ(notes.size(), 1u);
    const QString &prompt = notes[0].prompt;
    // The prompt stays under 1000 characters even for a path of 1 MiB.
    EXPECT_LT(prompt.size(), 1000) << "the message shows the whole path";
    EXPECT_TRUE(prompt.contains(fonts.left(100))) << prompt.toStdString();
    EXPECT_TRUE(prompt.contains(QStringLiteral("/the end.ttf"))) << prompt.toStdString();
    // U+2026, the ellipsis, marks where the middle of the path was cut out.
    EXPECT_TRUE(prompt.contains(QChar(0x2026))) << prompt.toStdString();
    // Only the cases of 4096 characters or more must use the too-long wording. The 1000-character
    // path does not exist either, so it is refused all the same.
    if (GetParam().length >= 4096) {
        EXPECT_TRUE(prompt.contains(QStringLiteral("longer than the system allows")))
            << prompt.toStdString();
    }
    EXPECT_EQ(w->Tab(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lengths, OpenLongPath,
                         ::testing::Values(LongPathCase{"WithinTheLimit", 1000},
                                           LongPathCase{"JustOverTheLimit", 4200},
                                           LongPathCase{"Of128KiB", 128 * 1024},
                                           LongPathCase{"Of1MiB", 1024 * 1024}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OpenFromOutside, SwitchesStillWorkBesideFilesAndAPathSwitchesNothingOn)
{
    // The folder is named "dispfont", so the file path inside it contains a switch name.
    const QString dispFolder = f.scratchDir() + QStringLiteral("my/dispfont");
    QDir().mkpath(dispFolder);
    const QString inside = copyFixture(DejaVuSans, dispFolder, QStringLiteral("sans.ttf"));
    {
        const auto w = start({QStringLiteral("/verfont"), serif});
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(f.globals.VerifyFontDir, True);
        EXPECT_EQ(f.dialogs.messages(QStringLiteral("Font Directory")).size(), 1u);
        EXPECT_EQ(ui(*w).lblFileName->text(), serif);
        // The first splash is dropped before the second start makes a new one.
        splash.reset();
    }
    // Resets the flag the first start set, so the second start shows what its own arguments do.
    f.globals.VerifyFontDir = False;
    const auto w = start({inside});
    ASSERT_NE(w, nullptr);
    // The path containing "dispfont" must not be read as a switch, so CommandLine stays empty.
    EXPECT_EQ(f.globals.CommandLine, QString());
    EXPECT_EQ(ui(*w).lblFileName->text(), inside);
}

TEST_F(OpenFromOutside, ASecondStartHandsItsPathsOverAndEnds)
{
    // The test holds the lock itself, so the start finds another instance running.
    InstanceLock running(f.scratchDir() + QStringLiteral("glyphor.lock"));
    ASSERT_TRUE(running.TryAcquire());
    const QString before = QDir::currentPath();
    // "Outlines.otf" is resolved against the current folder. The folder is restored right after
    // the start so later code is not affected.
    QDir::setCurrent(fonts);
    const auto w = start({QStringLiteral("Outlines.otf"), QStringLiteral("/verfont")});
    QDir::setCurrent(before);
    EXPECT_EQ(w, nullptr);
    ASSERT_EQ(channel.sent.size(), 1u);
    // Only the file is handed over, made absolute. The "/verfont" switch is not sent.
    EXPECT_EQ(channel.sent[0], QStringList{otf});
    // An ending start must not listen, show dialogs or write settings.
    EXPECT_FALSE(channel.listening());
    EXPECT_TRUE(f.dialogs.shown.empty());
    EXPECT_TRUE(f.settings.values.isEmpty());
    // A running instance that does not answer: this start ends all the
    // same, and says so.
    channel.taken = false;
    // Exactly one message box, titled "Glyphor", must be shown.
    EXPECT_EQ(start({}), nullptr);
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    EXPECT_EQ(f.dialogs.messages(QStringLiteral("Glyphor")).size(), 1u);
}

TEST_F(OpenFromOutside, TheRunningInstanceShowsItselfAndOpensWhatItIsHanded)
{
    const auto w = start({});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(channel.listening());
    // The window is minimized first, and the short wait lets that happen, so the hand-over can be
    // seen restoring it.
    w->showMinimized();
    QTest::qWait(20);

    channel.deliver({mono});
    EXPECT_FALSE(w->isMinimized());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Tab(), 1);
    EXPECT_EQ(currentFileRow(*w), QStringLiteral("c mono.TTF"));
    EXPECT_EQ(ui(*w).txtFontName->text(), QStringLiteral("DejaVu Sans Mono"));

    // Nothing handed over: the window only shows itself.
    w->showMinimized();
    QTest::qWait(20);
    // Even an empty hand-over must restore the window, without changing the current file or
    // showing a message.
    channel.deliver({});
    EXPECT_FALSE(w->isMinimized());
    EXPECT_EQ(currentFileRow(*w), QStringLiteral("c mono.TTF"));
    EXPECT_TRUE(f.dialogs.shown.empty());
}

TEST_F(OpenFromOutside, AHandOverDuringADialogWaitsUntilItCloses)
{
    const auto w = start({});
    ASSERT_NE(w, nullptr);
    QString tabDuringDialog;
    // The lambda runs once the next modal dialog is open. It hands a file over, lets events run
    // for 300 ms and records the tab, then closes the dialog. driven records that the lambda ran.
    const auto driven = driveNextModalDialog([&](QDialog &dialog) {
        channel.deliver({serif});
        QTest::qWait(300);
        tabDuringDialog = QString::number(w->Tab());
        dialog.reject();
    });
    QDialog dialog(w.get());
    dialog.setModal(true);
    dialog.exec();
    ASSERT_TRUE(*driven);
    // The tab must still be 0 while the dialog is open. The file opens only after the dialog
    // closes, within the 3 s allowed below.
    EXPECT_EQ(tabDuringDialog, QStringLiteral("0"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->Tab() == 1; }, 3000));
    EXPECT_EQ(ui(*w).lblFileName->text(), serif);
}

TEST_F(OpenFromOutside, AHandOverDuringTheLoadOpensOnceTheWindowIsShown)
{
    // The second start is answered while the main load lets events run.
    QTimer::singleShot(0, qApp, [this] { channel.deliver({mono}); });
    const auto w = start({});
    ASSERT_NE(w, nullptr);
    QTest::qWait(50);
    EXPECT_EQ(w->Tab(), 1);
    EXPECT_EQ(ui(*w).lblFileName->text(), mono);
}

// A file far down a long folder, opened while the installed view is shown:
// its row is in view once the files view shows, whether the file came on
// the command line or from another start.
TEST_F(OpenFromOutside, AFileFarDownALongFolderIsScrolledIntoView)
{
    const QString many = f.scratchDir() + QStringLiteral("many");
    QDir().mkpath(many);
    // Makes 268 links named f000 to f267, with three-digit zero padding so the names sort in
    // number order. f264 is then near the end of the list.
    for (int i = 0; i < 268; ++i)
        ASSERT_TRUE(QFile::link(serif, many + QStringLiteral("/f%1.ttf").arg(i, 3, 10, QLatin1Char('0'))));
    const QString far = many + QStringLiteral("/f264.ttf");
    // The current row's name cell must be non-empty and lie wholly inside the grid's viewport.
    const auto inView = [](frmMain &w) {
        Grid &grid = *ui(w).grdFiles;
        const QRect cell = grid.visualRect(grid.model()->index(grid.Model().Row(), 1));
        return !cell.isEmpty() && grid.viewport()->rect().contains(cell);
    };
    for (const bool handedOver : {false, true}) {
        SCOPED_TRACE(handedOver ? "handed over" : "on the command line");
        // Drops the previous case's splash before starting again.
        splash.reset();
        const auto w = start(handedOver ? QStringList() : QStringList{far});
        ASSERT_NE(w, nullptr);
        if (handedOver) {
            ASSERT_EQ(w->Tab(), 0);
            channel.deliver({far});
        }
        // Cell geometry is only meaningful once the window is exposed and laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        QTest::qWait(20);
        EXPECT_EQ(w->Tab(), 1);
        EXPECT_EQ(currentFileRow(*w), QStringLiteral("f264.ttf"));
        EXPECT_TRUE(inView(*w)) << "row " << ui(*w).grdFiles->Model().Row() << " of "
                                << ui(*w).grdFiles->Model().Rows();
    }
}

namespace {

// Whether a drag of urls entering target is taken, as the desktop asks.
bool dragAccepted(QWidget &target, const QList<QUrl> &urls)
{
    // sendEvent delivers the event at once. isAccepted() then tells whether the target's handler
    // took it.
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(target.rect().center(), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    return enter.isAccepted();
}

// A drag that enters target and is dropped there.
void drop(QWidget &target, const QList<QUrl> &urls)
{
    // A desktop only drops after the enter event has been accepted, so drop() checks that first.
    ASSERT_TRUE(dragAccepted(target, urls));
    QMimeData data;
    data.setUrls(urls);
    QDropEvent event(target.rect().center(), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
    EXPECT_TRUE(event.isAccepted());
}

} // namespace

TEST_F(OpenFromOutside, DroppedFontFilesOrAFolderOpenAndAnythingElseIsRefused)
{
    frmMain &w = f.load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QWidget &sample = *ui(w).txtDisp->viewport();
    QWidget &status = *ui(w).lblStatusBar;

    EXPECT_TRUE(dragAccepted(w, {QUrl::fromLocalFile(otf)}));
    EXPECT_TRUE(dragAccepted(sample, {QUrl::fromLocalFile(fonts)}));
    EXPECT_TRUE(dragAccepted(status, {QUrl::fromLocalFile(otf), QUrl::fromLocalFile(mono)}));
    // These drags are refused: a non-font file, a font mixed with a non-font (the whole drag is
    // refused), a remote URL, and a file that does not exist.
    EXPECT_FALSE(dragAccepted(w, {QUrl::fromLocalFile(notes)}));
    EXPECT_FALSE(dragAccepted(sample, {QUrl::fromLocalFile(otf), QUrl::fromLocalFile(notes)}));
    EXPECT_FALSE(dragAccepted(w, {QUrl(QStringLiteral("https://example.org/a.ttf"))}));
    EXPECT_FALSE(dragAccepted(w, {QUrl::fromLocalFile(fonts + QStringLiteral("/gone.otf"))}));

    drop(sample, {QUrl::fromLocalFile(otf)});
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.Tab() == 1; }, 3000));
    EXPECT_EQ(ui(w).lblFileName->text(), otf);
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("Postscript Outlines"));
    // The dropped URL must not end up as text in the sample box.
    EXPECT_FALSE(ui(w).txtDisp->toPlainText().contains(QStringLiteral("file:")));

    // Going back to tab 0 lets the switch to tab 1 caused by the folder drop be seen.
    w.SetTab(0);
    drop(status, {QUrl::fromLocalFile(fonts)});
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.Tab() == 1; }, 3000));
    EXPECT_EQ(currentFileRow(w), QStringLiteral("b serif.ttf"));
    EXPECT_TRUE(f.dialogs.shown.empty());
}

TEST_F(OpenFromOutside, DraggedTextStillGoesIntoTheSampleBox)
{
    frmMain &w = f.load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QMimeData data;
    data.setText(QStringLiteral("dragged words"));
    // A plain-text drag, with no URLs, must still be accepted by the sample box's viewport.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ui(w).txtDisp->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
}
