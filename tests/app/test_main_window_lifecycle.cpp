/*
 * Checks the main window from start to exit: the defaults of a first run, how each stored setting
 * and the stored position are restored or refused at load, what Form_Unload saves and removes, the
 * startup form that allows one instance and shows the main window, and the main menu's captions,
 * shortcuts, states and small commands. Each test builds its own MainWindowFixture and writes
 * settings or files into its folders before loading. It then reads the window's controls, the
 * recorded dialogs and processes, and the saved settings. The parameterised suites take a case
 * struct whose name field becomes the test's name.
 */
#include "fake_instance_channel.h"
#include "main_window_fixture.h"
#include "preview/size_scroll_bar.h"
#include "test_environment.h"

#include "app/frm_startup.h"
#include "base/twips.h"
#include "catalog/grid.h"
#include "catalog/grid_model.h"
#include "platform/dialogs.h"
#include "platform/instance_lock.h"
#include "preview/sample_texts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <optional>

#include <gtest/gtest.h>

using namespace glyphor;
using namespace glyphor::test;

namespace {

// Fails the test if the file cannot be opened for writing; QFile closes it when it goes out of
// scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Skips the first action, the design-time element, and writes a dash for each separator.
QStringList visibleCaptions(const std::vector<QAction *> &items)
{
    QStringList captions;
    for (std::size_t i = 1; i < items.size(); ++i)
        captions << (items[i]->isSeparator() ? QStringLiteral("-") : items[i]->text());
    return captions;
}

} // namespace

TEST(MainWindowLoad, FirstRunUsesTheDefaults)
{
    MainWindowFixture f;
    f.fonts.screenFonts = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Serif")};
    frmMain &w = f.load();

    // With nothing stored, the size is 12, tab 0 is shown and the sample is the all-characters
    // text.
    EXPECT_EQ(ui(w).txtFontSize->text(), QStringLiteral("12"));
    EXPECT_EQ(w.Tab(), 0);
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), AllCharactersText);
    EXPECT_FALSE(ui(w).selShowFontCount->isChecked());
    EXPECT_EQ(w.TabCaption(0), QStringLiteral("Installed Typefaces"));
    EXPECT_EQ(w.TabCaption(1), QStringLiteral("TTF files"));
    EXPECT_EQ(ui(w).lblFontName->text(), QStringLiteral("Typeface:"));
    // The load previews the first installed typeface.
    EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans"));
    // These three commands start disabled.
    EXPECT_FALSE(ui(w).selChangetoFontDir->isEnabled());
    EXPECT_FALSE(ui(w).selCopytoDisk->isEnabled());
    EXPECT_FALSE(ui(w).selRefreshTypefaceList->isEnabled());
    // The load copies the program folder, font folder and system name into the shared globals.
    EXPECT_EQ(f.globals.AppDir, f.appDir());
    EXPECT_EQ(f.globals.FontDir, f.fontDir());
    EXPECT_EQ(f.globals.OSName, f.system.osName);
    EXPECT_TRUE(f.dialogs.shown.empty());

    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    // With no stored position, PlaceAboveCentre on the primary screen's available area gives the
    // window's place.
    EXPECT_EQ(w.frameGeometry().topLeft(), PlaceAboveCentre(screen, w.frameGeometry().size()));
}

// One stored setting: its key, the stored text, and a check run on the loaded window.
struct SettingCase
{
    const char *name;
    const char *key;
    const char *value;
    std::function<void(frmMain &, MainWindowFixture &)> check;
};

class StoredSetting : public ::testing::TestWithParam<SettingCase>
{
};

TEST_P(StoredSetting, IsRestoredByItsRule)
{
    MainWindowFixture f;
    f.fonts.screenFonts = {QStringLiteral("DejaVu Sans")};
    // The setting is stored before the load, which is when it is read.
    f.setSetting(QString::fromLatin1(GetParam().key), QString::fromUtf8(GetParam().value));
    frmMain &w = f.load();
    GetParam().check(w, f);
    // No value, however bad, brings up a Please Note box.
    EXPECT_TRUE(f.dialogs.messages(QStringLiteral("Please Note")).empty());
}

// A value the load cannot use leaves that setting at its default: letters, a negative size, or a
// size that rounds to 0 keep 12, and a tab that does not exist keeps tab 0. Sizes round half to
// even: 14.5 becomes 14 but 7.5 becomes 8.
INSTANTIATE_TEST_SUITE_P(
    Settings, StoredSetting,
    ::testing::Values(
        SettingCase{"SizeTwenty", "FontSize", "20",
                    [](frmMain &w, MainWindowFixture &) {
                        EXPECT_EQ(ui(w).vscSize->Size(), 20);
                        EXPECT_EQ(ui(w).txtFontSize->text(), QStringLiteral("20"));
                    }},
        SettingCase{"SizeRoundsHalfToEven", "FontSize", "14.5",
                    [](frmMain &w, MainWindowFixture &) { EXPECT_EQ(ui(w).vscSize->Size(), 14); }},
        SettingCase{"SizeLetters", "FontSize", "ab",
                    [](frmMain &w, MainWindowFixture &) {
                        // Letters fall back to the default size 12.
                        EXPECT_EQ(ui(w).txtFontSize->text(), QStringLiteral("12"));
                    }},
        SettingCase{"SizeNegative", "FontSize", "-3",
                    [](frmMain &w, MainWindowFixture &) {
                        // A negative size also falls back to 12.
                        EXPECT_EQ(ui(w).txtFontSize->text(), QStringLiteral("12"));
                    }},
        // The stored text is read whole, though the size box holds two
        // characters; a size the scroll bar cannot take counts as bad.
        SettingCase{"SizeAboveTheLargest", "FontSize", "150",
                    [](frmMain &w, MainWindowFixture &) {
                        // 150 is refused whole rather than cut to its first two characters, so the
                        // box and the scroll bar keep 12.
                        EXPECT_EQ(ui(w).txtFontSize->text(), QStringLiteral("12"));
                        EXPECT_EQ(ui(w).vscSize->Size(), 12);
                    }},
        SettingCase{"SizeSevenAndAHalf", "FontSize", "7.5",
                    [](frmMain &w, MainWindowFixture &) {
                        // 7.5 rounds up to 8 while 14.5 rounds down to 14: each goes to its even
                        // neighbour.
                        EXPECT_EQ(ui(w).txtFontSize->text(), QStringLiteral("8"));
                        EXPECT_EQ(ui(w).vscSize->Size(), 8);
                    }},
        SettingCase{"SizeThreeAndAHalf", "FontSize", "3.5",
                    [](frmMain &w, MainWindowFixture &) {
                        // 3.5 goes to 4, its even neighbour.
                        EXPECT_EQ(ui(w).txtFontSize->text(), QStringLiteral("4"));
                        EXPECT_EQ(ui(w).vscSize->Size(), 4);
                    }},
        SettingCase{"SizeBelowOne", "FontSize", "0.6",
                    [](frmMain &w, MainWindowFixture &) {
                        // 0.6 rounds to 1, which is accepted.
                        EXPECT_EQ(ui(w).txtFontSize->text(), QStringLiteral("1"));
                        EXPECT_EQ(ui(w).vscSize->Size(), 1);
                    }},
        SettingCase{"SizeRoundingToTheScrollBarsValue", "FontSize", "11.6",
                    [](frmMain &w, MainWindowFixture &) {
                        // 11.6 rounds to 12 in both the box and the scroll bar.
                        EXPECT_EQ(ui(w).txtFontSize->text(), QStringLiteral("12"));
                        EXPECT_EQ(ui(w).vscSize->Size(), 12);
                    }},
        SettingCase{"SizeRoundingToNothing", "FontSize", ".4",
                    [](frmMain &w, MainWindowFixture &) {
                        // .4 rounds to 0, which is refused, so the default 12 shows.
                        EXPECT_EQ(ui(w).txtFontSize->text(), QStringLiteral("12"));
                    }},
        SettingCase{"TabOne", "Tab", "1",
                    [](frmMain &w, MainWindowFixture &) {
                        EXPECT_EQ(w.Tab(), 1);
                        // The name label's text follows the view.
                        EXPECT_EQ(ui(w).lblFontName->text(), QStringLiteral("Typeface (file):"));
                        // No installed typeface is previewed by the load itself.
                        EXPECT_TRUE(ui(w).txtFontName->text().isEmpty());
                    }},
        // Nothing is previewed, so the preview keeps its design font.
        SettingCase{"TabOneKeepsThePreviewsDesignFont", "Tab", "1",
                    [](frmMain &w, MainWindowFixture &) {
                        const QFont font = ui(w).txtDisp->font();
                        EXPECT_TRUE(font.italic());
                        EXPECT_FALSE(font.bold());
                        EXPECT_EQ(font.pointSizeF(), 14.25);
                    }},
        SettingCase{"TabNotNumeric", "Tab", "files",
                    [](frmMain &w, MainWindowFixture &) { EXPECT_EQ(w.Tab(), 0); }},
        SettingCase{"TabThatDoesNotExist", "Tab", "7",
                    [](frmMain &w, MainWindowFixture &) {
                        // Tab 7 does not exist, so tab 0 is used and its first typeface previewed
                        // as on a first run.
                        EXPECT_EQ(w.Tab(), 0);
                        EXPECT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans"));
                    }},
        SettingCase{"ShowFontCountTrue", "ShowFontCount", "True",
                    [](frmMain &w, MainWindowFixture &) {
                        // Both captions show their counts: one installed typeface, and no font
                        // files in tab 1.
                        EXPECT_TRUE(ui(w).selShowFontCount->isChecked());
                        EXPECT_EQ(w.TabCaption(0), QStringLiteral("Installed Typefaces (1)"));
                        EXPECT_EQ(w.TabCaption(1), QStringLiteral("TTF files (0)"));
                    }},
        SettingCase{"ShowFontCountLowerCase", "ShowFontCount", "true",
                    [](frmMain &w, MainWindowFixture &) {
                        // Only the exact text True turns the count on; lower-case true reads as
                        // off.
                        EXPECT_FALSE(ui(w).selShowFontCount->isChecked());
                        EXPECT_EQ(w.TabCaption(0), QStringLiteral("Installed Typefaces"));
                    }},
        SettingCase{"CharactersBlank", "Characters", "   ",
                    [](frmMain &w, MainWindowFixture &) {
                        // Three spaces count as blank, so the all-characters text is used.
                        EXPECT_EQ(ui(w).txtDisp->toPlainText(), AllCharactersText);
                    }},
        // Only spaces are blank: line breaks and tabs are a text.
        SettingCase{"CharactersLineBreaksAndTabs", "Characters", "\n\t\n",
                    [](frmMain &w, MainWindowFixture &) {
                        EXPECT_EQ(ui(w).txtDisp->toPlainText(), QStringLiteral("\n\t\n"));
                    }},
        SettingCase{"CharactersSeveralLines", "Characters", "one\ntwo",
                    [](frmMain &w, MainWindowFixture &) {
                        EXPECT_EQ(ui(w).txtDisp->toPlainText(), QStringLiteral("one\ntwo"));
                    }},
        SettingCase{"Browser", "InternetBrowser", "/usr/bin/my browser",
                    [](frmMain &, MainWindowFixture &f) {
                        // The path with a space in it is taken whole.
                        EXPECT_EQ(f.globals.InternetBrowser, QStringLiteral("/usr/bin/my browser"));
                    }},
        SettingCase{"FindPath", "FindPath", "/home/x/",
                    [](frmMain &, MainWindowFixture &f) {
                        // FindPath is kept with its trailing slash.
                        EXPECT_EQ(f.globals.FindPath, QStringLiteral("/home/x/"));
                    }}),
    [](const ::testing::TestParamInfo<SettingCase> &info) { return std::string(info.param.name); });

// Stored top and left as text in twips, and whether the window must be centred instead.
struct PositionCase
{
    const char *name;
    const char *top;
    const char *left;
    bool centred;
};

class StoredPosition : public ::testing::TestWithParam<PositionCase>
{
};

TEST_P(StoredPosition, PlacesOrCentresTheWindow)
{
    MainWindowFixture f;
    f.setSetting(QStringLiteral("frmMainTop"), QString::fromLatin1(GetParam().top));
    f.setSetting(QStringLiteral("frmMainLeft"), QString::fromLatin1(GetParam().left));
    frmMain &w = f.load();
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    // A stored place puts the frame at the twips converted at the window's logical DPI: left 3000,
    // top 1500.
    if (GetParam().centred)
        EXPECT_EQ(w.frameGeometry().topLeft(), PlaceAboveCentre(screen, w.frameGeometry().size()));
    else
        EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(TwipsToPixels(3000, w.logicalDpiX()),
                                                      TwipsToPixels(1500, w.logicalDpiY())));
}

// Only the first case keeps its place; a top of zero or less, a negative or empty left, letters, a
// place beyond every screen, or a number too large for an int each centre the window.
INSTANTIATE_TEST_SUITE_P(Settings, StoredPosition,
                         ::testing::Values(PositionCase{"Stored", "1500", "3000", false},
                                           PositionCase{"TopZero", "0", "3000", true},
                                           PositionCase{"TopNegative", "-120", "3000", true},
                                           PositionCase{"LeftNegative", "1500", "-1", true},
                                           PositionCase{"LeftEmpty", "1500", "", true},
                                           PositionCase{"Garbage", "abc", "3000", true},
                                           PositionCase{"BeyondEveryScreen", "30000", "30000", true},
                                           PositionCase{"LeftBeyondEveryScreen", "1500", "30000", true},
                                           PositionCase{"TooLargeForAnInt", "99999999", "99999999", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MainWindowUnload, SavesEverySetting)
{
    MainWindowFixture f;
    f.setSetting(QStringLiteral("frmMainTop"), QStringLiteral("1500"));
    f.setSetting(QStringLiteral("frmMainLeft"), QStringLiteral("3000"));
    f.setSetting(QStringLiteral("LastDrive"), QStringLiteral("/"));
    f.setSetting(QStringLiteral("LastDir"), QStringLiteral("/tmp"));
    frmMain &w = f.load();
    w.SetTab(1);
    ui(w).txtFontSize->setText(QStringLiteral("18"));
    ui(w).txtDisp->setPlainText(QStringLiteral("Sample\ntwo lines"));
    // Triggering turns Show font count on from its default off, so it is saved as True.
    ui(w).selShowFontCount->trigger();
    // Globals set directly are saved as well as the window's controls.
    f.globals.FindPath = QStringLiteral("/srv/fonts/");
    f.globals.InternetBrowser = QStringLiteral("/usr/bin/firefox");

    w.Form_Unload();

    // The window did not move, so the stored position is written back unchanged.
    EXPECT_EQ(f.setting(QStringLiteral("frmMainTop")), QStringLiteral("1500"));
    EXPECT_EQ(f.setting(QStringLiteral("frmMainLeft")), QStringLiteral("3000"));
    EXPECT_EQ(f.setting(QStringLiteral("FontSize")), QStringLiteral("18"));
    EXPECT_EQ(f.setting(QStringLiteral("Characters")), QStringLiteral("Sample\ntwo lines"));
    EXPECT_EQ(f.setting(QStringLiteral("Tab")), QStringLiteral("1"));
    EXPECT_EQ(f.setting(QStringLiteral("LastDrive")), QStringLiteral("/"));
    EXPECT_EQ(f.setting(QStringLiteral("LastDir")), QStringLiteral("/tmp"));
    EXPECT_EQ(f.setting(QStringLiteral("FindPath")), QStringLiteral("/srv/fonts/"));
    EXPECT_EQ(f.setting(QStringLiteral("ShowFontCount")), QStringLiteral("True"));
    EXPECT_EQ(f.setting(QStringLiteral("InternetBrowser")), QStringLiteral("/usr/bin/firefox"));
    // The window was not maximised, so False is saved.
    EXPECT_EQ(f.setting(QStringLiteral("frmMainMaximized")), QStringLiteral("False"));
}

// A load that stopped early saved none of the settings it had not restored:
// the next start finds them as they were.
TEST(MainWindowUnload, AFailedLoadOverwritesNoSettingItDidNotRestore)
{
    // Every key differs from its default, so any key a failed load overwrote would show.
    const QMap<QString, QString> stored = {
        {"frmMainTop", "1500"},  {"frmMainLeft", "3000"},     {"FontSize", "24"},
        {"Characters", "Mine"},  {"Tab", "1"},                {"LastDrive", "/"},
        {"LastDir", "/srv/a,b"}, {"FindPath", "/srv/fonts/"}, {"ShowFontCount", "True"},
        {"InternetBrowser", "/usr/bin/firefox"}, {"frmMainMaximized", "True"}};

    MainWindowFixture unusableProgramFolder;
    // This load fails at the program folder, before any setting is restored.
    unusableProgramFolder.system.appDirError = Err::PathFileAccessError;
    // A font folder that is a dangling link (an unplugged drive) stops the
    // load after the first settings were restored.
    MainWindowFixture unpluggedFontFolder;
    const QString dangling = unpluggedFontFolder.scratchDir() + "fonts";
    // The link's target is never created, so the font folder path dangles.
    ASSERT_TRUE(QFile::link(unpluggedFontFolder.scratchDir() + "unplugged/fonts", dangling));
    unpluggedFontFolder.system.fontDir = dangling + "/";

    for (MainWindowFixture *f : {&unusableProgramFolder, &unpluggedFontFolder}) {
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            f->setSetting(it.key(), it.value());
        frmMain &w = f->load();
        // Each failed load reports once.
        ASSERT_EQ(f->dialogs.messages(QStringLiteral("Please Note")).size(), 1u);
        w.Form_Unload();
        // After unload each stored value is as it was written, key by key.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            EXPECT_EQ(f->setting(it.key()), it.value()) << it.key().toStdString();
    }
}

// However long the stored text, the start shows at most the box's limit and
// wraps a long unbroken run anywhere, so it is not held up laying it out.
TEST(MainWindowLoad, AStoredTextOfAMegabyteIsCutToTheBoxLimit)
{
    MainWindowFixture f;
    // 2 to the 20th characters, far above the 65535 the box keeps.
    QString megabyte(1 << 20, QLatin1Char('m'));
    f.setSetting(QStringLiteral("Characters"), megabyte);
    frmMain &w = f.load();
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), megabyte.left(65535));
    // WrapAnywhere lets the one unbroken run wrap without a word break.
    EXPECT_EQ(ui(w).txtDisp->wordWrapMode(), QTextOption::WrapAnywhere);
}

TEST(MainWindowUnload, KeepsTheStoredPositionOfAWindowOffTheTopEdge)
{
    MainWindowFixture f;
    f.setSetting(QStringLiteral("frmMainTop"), QStringLiteral("1500"));
    f.setSetting(QStringLiteral("frmMainLeft"), QStringLiteral("3000"));
    frmMain &w = f.load();
    // A top of -40 is off the top edge; unload keeps the stored 1500 instead of saving it.
    w.move(w.frameGeometry().left(), -40);
    w.Form_Unload();
    EXPECT_EQ(f.setting(QStringLiteral("frmMainTop")), QStringLiteral("1500"));
    // The other keys are still saved, the count as False.
    EXPECT_EQ(f.setting(QStringLiteral("ShowFontCount")), QStringLiteral("False"));
}

// Exit saves every key in one write: a settings file with a long sample
// text is not rewritten and synced once per key.
TEST(MainWindowUnload, SavesAllSettingsInOneWrite)
{
    MainWindowFixture f;
    frmMain &w = f.load();
    ui(w).txtDisp->setPlainText(QStringLiteral("saved"));
    // The counter is reset after the load, so only the unload's writes count.
    f.settings.writes = 0;
    w.Form_Unload();
    EXPECT_EQ(f.settings.writes, 1);
    EXPECT_EQ(f.setting(QStringLiteral("Characters")), QStringLiteral("saved"));
    EXPECT_EQ(f.setting(QStringLiteral("ShowFontCount")), QStringLiteral("False"));
}

// Closing the window and the Exit command must save the same set of keys and the same sample text.
TEST(MainWindowUnload, ClosingTheWindowAndExitSaveTheSame)
{
    MainWindowFixture closed;
    ui(closed.load()).txtDisp->setPlainText(QStringLiteral("closed"));
    closed.window().close();

    MainWindowFixture exited;
    ui(exited.load()).txtDisp->setPlainText(QStringLiteral("closed"));
    ui(exited.window()).selExit->trigger();

    // Equal key sets show that neither way of leaving skips or adds a key.
    EXPECT_EQ(closed.settings.values.keys(), exited.settings.values.keys());
    EXPECT_EQ(closed.setting(QStringLiteral("Characters")), QStringLiteral("closed"));
    EXPECT_EQ(exited.setting(QStringLiteral("Characters")), QStringLiteral("closed"));
}

TEST(MainWindowUnload, RemovesThePreviewResourceAndTemporaryFiles)
{
    MainWindowFixture f;
    // Previewing dv.ttf adds dv.fot from the program folder once, as the added map shows.
    copyFixture(DejaVuSans, f.fontDir(), QStringLiteral("dv.ttf"));
    frmMain &w = f.load();
    ASSERT_EQ(MainWindowProbe::CurrentFontFile(w), QStringLiteral("dv.ttf"));
    ASSERT_EQ(f.fonts.added.value(f.appDir() + QStringLiteral("dv.fot")), 1);
    // OLD.FOT and other.for are also removed at unload, whatever the case of the extension;
    // text.txt is kept.
    writeFile(f.appDir() + QStringLiteral("OLD.FOT"), "x");
    writeFile(f.appDir() + QStringLiteral("other.for"), "x");
    writeFile(f.appDir() + QStringLiteral("text.txt"), "\"a\",\"b\"\r\n");

    w.Form_Unload();

    // The preview's resource is removed, leaving the map empty.
    EXPECT_TRUE(f.fonts.added.isEmpty());
    const QStringList left = QDir(f.appDir()).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{QStringLiteral("text.txt")});
}

TEST(MainWindowLoad, AnUnusableProgramFolderIsReportedAndTheRestSkipped)
{
    MainWindowFixture f;
    f.fonts.screenFonts = {QStringLiteral("DejaVu Sans")};
    // The program folder cannot be found, so the load reports it and skips the rest.
    f.system.appDirError = Err::PathFileAccessError;
    frmMain &w = f.load();
    const auto notes = f.dialogs.messages(QStringLiteral("Please Note"));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes[0].prompt.startsWith(QStringLiteral("Problem:  The file path is not correctly")));
    EXPECT_EQ(notes[0].buttons, Mb::Information);
    // The installed list was never filled, so the grid's current cell is empty.
    EXPECT_EQ(ui(w).grdFonts->Model().Text(), QString());
    // The cursor is the arrow again after the failed load.
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);

    // Shutdown with no program folder touches no other folder's files.
    writeFile(f.scratchDir() + QStringLiteral("keep.FOT"), "x");
    const QString previous = QDir::currentPath();
    // The scratch folder is made current, so an unload that cleaned the current folder for want of
    // a program folder would delete keep.FOT.
    QDir::setCurrent(f.scratchDir());
    w.Form_Unload();
    // The previous folder is restored before checking, so later tests run where they expect.
    QDir::setCurrent(previous);
    EXPECT_TRUE(QFile::exists(f.scratchDir() + QStringLiteral("keep.FOT")));
}

TEST(MainWindowLoad, VerifySwitchShowsThreeBoxes)
{
    MainWindowFixture f;
    // Set before the load, so it shows three OK boxes: the font folder, the system name and the
    // system version.
    f.globals.VerifyFontDir = True;
    f.load();
    ASSERT_EQ(f.dialogs.shown.size(), 3u);
    EXPECT_EQ(f.dialogs.shown[0].title, QStringLiteral("Font Directory"));
    EXPECT_EQ(f.dialogs.shown[0].prompt, f.fontDir());
    EXPECT_EQ(f.dialogs.shown[1].title, QStringLiteral("Operating System"));
    EXPECT_EQ(f.dialogs.shown[1].prompt, f.system.osName);
    EXPECT_EQ(f.dialogs.shown[2].title, QStringLiteral("Windows Version"));
    EXPECT_EQ(f.dialogs.shown[2].prompt, f.system.systemVersion);
    for (const auto &box : f.dialogs.shown)
        EXPECT_EQ(box.buttons, Mb::OkOnly);
}

TEST(MainWindowLoad, DynamicMenusFollowTheListFiles)
{
    MainWindowFixture f;
    writeFile(f.appDir() + QStringLiteral("url.txt"),
              "\"Fonts\",\"https://a.example\"\r\n\"Type\",\"https://b.example\"\r\n"
              "\"Glyphs\",\"https://c.example\"\r\n");
    // An empty text.txt leaves selDesc with a single action.
    writeFile(f.appDir() + QStringLiteral("text.txt"), "");
    frmMain &w = f.load();
    EXPECT_EQ(visibleCaptions(MainWindowProbe::selSites(w)),
              (QStringList{QStringLiteral("-"), QStringLiteral("Fonts"), QStringLiteral("Type"),
                           QStringLiteral("Glyphs")}));
    // The sites' design-time element stays hidden.
    EXPECT_FALSE(MainWindowProbe::selSites(w)[0]->isVisible());
    EXPECT_EQ(MainWindowProbe::selDesc(w).size(), 1u);
}

TEST(Startup, SecondInstanceEndsSilently)
{
    MainWindowFixture f;
    const QString lockPath = f.scratchDir() + QStringLiteral("glyphor.lock");
    // The first lock is held for the whole test, so the second cannot take the same file.
    InstanceLock first(lockPath);
    ASSERT_TRUE(first.TryAcquire());
    InstanceLock second(lockPath);
    FakeInstanceChannel channel;
    frmStartup splash(*f.services, second, channel, {});
    // With the lock held elsewhere, Form_Load returns no window, shows nothing and writes no
    // settings.
    EXPECT_EQ(splash.Form_Load(), nullptr);
    EXPECT_TRUE(f.dialogs.shown.empty());
    EXPECT_TRUE(f.settings.values.isEmpty());
    // The running instance is asked to show itself, with nothing to open.
    ASSERT_EQ(channel.sent.size(), 1u);
    EXPECT_TRUE(channel.sent[0].isEmpty());
    // The second instance does not listen for others.
    EXPECT_FALSE(channel.listening());
}

TEST(Startup, SetsTheSharedStateAndShowsTheMainWindow)
{
    // The startup arguments, and whether they must turn verify on.
    struct Case
    {
        QStringList arguments;
        bool verify;
    };
    // Only /verfont as the first argument, in lower case, turns verify on; upper case, a later
    // position or no arguments do not.
    for (const Case &c : {Case{{QStringLiteral("/verfont")}, true},
                          Case{{QStringLiteral("/VERFONT")}, false},
                          Case{{QString(), QStringLiteral("/verfont")}, false},
                          Case{{}, false}}) {
        MainWindowFixture f;
        InstanceLock lock(f.scratchDir() + QStringLiteral("glyphor.lock"));
        // A leftover .FOT in the program folder must be gone after startup.
        writeFile(f.appDir() + QStringLiteral("left.FOT"), "x");
        FakeInstanceChannel channel;
        frmStartup splash(*f.services, lock, channel, c.arguments);
        const auto main = splash.Form_Load();
        ASSERT_NE(main, nullptr);
        // If the check fails, the arguments are printed joined by a bar.
        EXPECT_EQ(f.globals.VerifyFontDir == True, c.verify) << c.arguments.join(u'|').toStdString();
        // The first instance listens for later ones and sends nothing.
        EXPECT_TRUE(channel.listening());
        EXPECT_TRUE(channel.sent.empty());
        // Both version texts carry the same version number; the splash adds the bit width.
        EXPECT_EQ(f.globals.VersionText, QStringLiteral("Glyphor Version 3.10"));
        EXPECT_EQ(splash.lblVer->text(), QStringLiteral("Version 3.10 32-bit"));
        EXPECT_EQ(f.globals.CrLf, QStringLiteral("\r\n"));
        EXPECT_TRUE(main->isVisible());
        EXPECT_FALSE(splash.isVisible());
        EXPECT_FALSE(QFile::exists(f.appDir() + QStringLiteral("left.FOT")));
        // A display name would be appended to every window and message box
        // title on the desktop ("Please Note — Glyphor").
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    }
}

// With many installed fonts filling the lists takes a while: the window is
// shown in its place first, and the user ends up with the same window.
TEST(Startup, ShowsTheMainWindowInItsPlaceBeforeFillingItsLists)
{
    MainWindowFixture f;
    f.fonts.screenFonts = {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans")};
    // Left 1500 and top 1200 twips; the 100 and 80 pixels checked below are these divided by 15,
    // 15 twips to a pixel at 96 DPI.
    f.setSetting(QStringLiteral("frmMainLeft"), QStringLiteral("1500"));
    f.setSetting(QStringLiteral("frmMainTop"), QStringLiteral("1200"));
    InstanceLock lock(f.scratchDir() + QStringLiteral("glyphor.lock"));
    struct Seen
    {
        int installedRows = -1;
        QPoint place;
    };
    std::optional<Seen> firstShown;
    // Records the first Show of a main window, with its installed row count and its place; it
    // returns false, so every event still goes on.
    struct ShowWatch : QObject
    {
        std::optional<Seen> &seen;
        explicit ShowWatch(std::optional<Seen> &s) : seen(s) {}
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            auto *window = qobject_cast<frmMain *>(watched);
            // Only the first Show is kept.
            if (window && event->type() == QEvent::Show && !seen)
                seen = Seen{ui(*window).grdFonts->Model().Rows(), window->pos()};
            return false;
        }
    } watch(firstShown);
    // Installed on the application, because the main window exists only inside Form_Load.
    qApp->installEventFilter(&watch);
    FakeInstanceChannel channel;
    frmStartup splash(*f.services, lock, channel, {});
    const auto main = splash.Form_Load();
    // Removed as soon as the load returns, before the local filter goes out of scope.
    qApp->removeEventFilter(&watch);

    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(firstShown);
    // One row when first shown against two after the load: the list was filled after the window
    // was shown.
    EXPECT_EQ(firstShown->installedRows, 1) << "shown before the installed list was filled";
    EXPECT_EQ(firstShown->place, main->pos());
    EXPECT_EQ(firstShown->place, QPoint(100, 80));
    EXPECT_EQ(ui(*main).grdFonts->Model().Rows(), 2);
    // The first typeface in sorted order is previewed, not the first one given.
    EXPECT_EQ(ui(*main).txtFontName->text(), QStringLiteral("DejaVu Sans"));
    EXPECT_FALSE(splash.isVisible());
}

// Expected caption with its ampersand marking the access key, shortcut text (empty for none),
// visibility and enabled state.
struct MenuCase
{
    const char *name;
    const char *caption;
    const char *shortcut;
    bool visible;
    bool enabled;
};

class MenuItem : public ::testing::TestWithParam<MenuCase>
{
};

TEST_P(MenuItem, HasItsCaptionShortcutAndState)
{
    MainWindowFixture f;
    frmMain &w = f.load();
    auto *action = w.findChild<QAction *>(QString::fromLatin1(GetParam().name));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QString::fromUtf8(GetParam().caption));
    // An empty shortcut text gives an empty key sequence, so empty means no shortcut.
    EXPECT_EQ(action->shortcut(), QKeySequence::fromString(QString::fromLatin1(GetParam().shortcut)));
    EXPECT_EQ(action->isVisible(), GetParam().visible);
    // A hidden action reports itself disabled; only shown ones are compared.
    if (GetParam().visible) {
        EXPECT_EQ(action->isEnabled(), GetParam().enabled);
    }
}

// mnufontInst and selFontFiles are the hidden items; selCopytoDisk, selChangetoFontDir and
// selRefreshTypefaceList start disabled.
INSTANTIATE_TEST_SUITE_P(
    MainMenu, MenuItem,
    ::testing::Values(MenuCase{"selVisit", "Visit &Brackwell Software...", "", true, true},
                      MenuCase{"selAddSite", "&Add/Remove related sites...", "", true, true},
                      MenuCase{"selIB", "&Set default Internet browser...", "", true, true},
                      MenuCase{"selCharMap", "Cha&racter Map", "", true, true},
                      MenuCase{"selControlPanel", "&Control Panel", "", true, true},
                      MenuCase{"selPrinterSetup", "Printer Set&up...", "", true, true},
                      MenuCase{"selExit", "E&xit", "", true, true},
                      MenuCase{"selCut", "Cu&t", "Ctrl+X", true, true},
                      MenuCase{"selCopy", "&Copy", "Ctrl+C", true, true},
                      MenuCase{"selPaste", "&Paste", "Ctrl+V", true, true},
                      MenuCase{"selPrint", "&Print...", "Ctrl+P", true, true},
                      MenuCase{"selFindFont", "&Find...", "Ctrl+F", true, true},
                      MenuCase{"selCopytoDisk", "&Copy files of checked typefaces...", "", true, false},
                      MenuCase{"selShowFontCount", "&Show font count", "", true, true},
                      MenuCase{"selCheckAll", "Check &all", "Ctrl+A", true, true},
                      MenuCase{"selUncheckAll", "&Uncheck all", "Ctrl+U", true, true},
                      MenuCase{"mnufontInst", "View i&nstalled fonts", "", false, true},
                      MenuCase{"selFontFiles", "View font &files", "", false, true},
                      MenuCase{"selShowAllChars", "&All characters", "", true, true},
                      MenuCase{"selTheQuick", "&The quick brown fox...", "", true, true},
                      MenuCase{"selARCST", "&Add/Remove custom text...", "", true, true},
                      MenuCase{"selCompare", "C&ompare fonts...", "Ctrl+K", true, true},
                      MenuCase{"selChangetoFontDir", "&Windows font directory", "", true, false},
                      MenuCase{"selIncreaseSize", "Inc&rease size", "Ctrl+R", true, true},
                      MenuCase{"selDecreaseSize", "&Decrease size", "Ctrl+D", true, true},
                      MenuCase{"selRefreshTypefaceList", "Re&fresh installed fonts", "", true, false},
                      MenuCase{"selTechnicalSupport", "&Technical Support...", "", true, true},
                      MenuCase{"selAbout", "&About...", "", true, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MainMenu, TitlesAndTheHiddenEditMenu)
{
    MainWindowFixture f;
    frmMain &w = f.load();
    QStringList titles;
    // Titles in menu bar order.
    for (QAction *a : w.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("&File"), QStringLiteral("Fon&t"),
                                   QStringLiteral("&Preview"), QStringLiteral("&Help")}));
    // The Edit menu is not on the bar, but its commands answer their keys.
    w.show();
    QApplication::setActiveWindow(&w);
    ui(w).txtDisp->setFocus();
    ui(w).txtDisp->setPlainText(QStringLiteral("copy me"));
    ui(w).txtDisp->selectAll();
    // Cleared first, so the copied text can only come from selCopy.
    QApplication::clipboard()->clear();
    ui(w).selCopy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("copy me"));
}

TEST(FontMenu, OffersCopyingOnlyWithACheckedTypeface)
{
    MainWindowFixture f;
    // Three typefaces; the cursor is put on row 1's name, away from the row checked later.
    f.fonts.screenFonts = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    frmMain &w = f.load();
    GridModel &grid = ui(w).grdFonts->Model();
    grid.SetRow(1);
    grid.SetCol(1);

    // Nothing is checked yet, so the menu update disables copying.
    Q_EMIT ui(w).mnufont->aboutToShow();
    EXPECT_FALSE(ui(w).selCopytoDisk->isEnabled());

    grid.SetRow(2);
    grid.SetCol(0);
    // Row 2 is checked through its column 0, then the cursor goes back to row 1's name.
    MainWindowProbe::FontsCheckList(w).DblClick();
    grid.SetRow(1);
    grid.SetCol(1);
    Q_EMIT ui(w).mnufont->aboutToShow();
    EXPECT_TRUE(ui(w).selCopytoDisk->isEnabled());
    // Updating the menu leaves the grid's cursor where it was.
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);

    // In the font files view the menu leaves the command alone.
    w.SetTab(1);
    // Switching to tab 1 disables the command, and aboutToShow there leaves it disabled.
    EXPECT_FALSE(ui(w).selCopytoDisk->isEnabled());
    Q_EMIT ui(w).mnufont->aboutToShow();
    EXPECT_FALSE(ui(w).selCopytoDisk->isEnabled());
}

TEST(MainWindowKeys, CtrlTabCyclesTheViews)
{
    MainWindowFixture f;
    frmMain &w = f.load();
    w.show();
    QApplication::setActiveWindow(&w);
    ui(w).txtDisp->setFocus();
    // Ctrl+Tab from the sample box moves to the next view, and from tab 1 back to tab 0.
    QTest::keyClick(ui(w).txtDisp, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w.Tab(), 1);
    QTest::keyClick(ui(w).txtDisp, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w.Tab(), 0);
    // Ctrl+Shift+Tab arrives as Backtab and, from tab 0, leaves the view at 0.
    QTest::keyClick(ui(w).txtDisp, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.Tab(), 0);
}

TEST(Clipboard, CutWithoutSelectionOnlyClearsTheClipboard)
{
    MainWindowFixture f;
    frmMain &w = f.load();
    w.show();
    QApplication::setActiveWindow(&w);
    ui(w).txtDisp->setPlainText(QStringLiteral("keep"));
    ui(w).txtDisp->setFocus();
    QTextCursor cursor = ui(w).txtDisp->textCursor();
    // No selection, so Cut only clears the clipboard.
    cursor.clearSelection();
    ui(w).txtDisp->setTextCursor(cursor);
    QApplication::clipboard()->setText(QStringLiteral("old"));
    ui(w).selCut->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    EXPECT_EQ(ui(w).txtDisp->toPlainText(), QStringLiteral("keep"));

    ui(w).txtFontSize->setFocus();
    ui(w).txtFontSize->setText(QStringLiteral("24"));
    ui(w).txtFontSize->selectAll();
    ui(w).selCut->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("24"));
    EXPECT_TRUE(ui(w).txtFontSize->text().isEmpty());
    // Paste puts the cut text back into the focused box.
    ui(w).selPaste->trigger();
    EXPECT_EQ(ui(w).txtFontSize->text(), QStringLiteral("24"));
}

TEST(SmallCommands, CharacterMapAndControlPanelStartTheFirstProgramFound)
{
    MainWindowFixture f;
    frmMain &w = f.load();
    // With none of the programs installed: the advice, then which programs
    // were looked for.
    ui(w).selCharMap->trigger();
    ui(w).selControlPanel->trigger();
    const auto notes = f.dialogs.messages(QStringLiteral("Please Note"));
    ASSERT_EQ(notes.size(), 2u);
    // Each report lists the programs looked for, in search order.
    EXPECT_EQ(notes[0].prompt, QStringLiteral("File not found\r\n\r\nNone of the programs looked for is "
                                              "installed: gucharmap, gnome-characters, kcharselect."));
    EXPECT_EQ(notes[1].prompt, QStringLiteral("File not found\r\n\r\nNone of the programs looked for is "
                                              "installed: gnome-control-center, systemsettings, "
                                              "xfce4-settings-manager."));
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
    f.dialogs.clear();

    // Registered out of search order; the one earlier in the search order is started, the second
    // of the three looked for.
    f.processes.programs = {QStringLiteral("kcharselect"), QStringLiteral("gnome-characters"),
                            QStringLiteral("systemsettings")};
    ui(w).selCharMap->trigger();
    ui(w).selControlPanel->trigger();
    ASSERT_EQ(f.processes.started.size(), 2u);
    EXPECT_EQ(f.processes.started[0].program, QStringLiteral("/usr/bin/gnome-characters"));
    EXPECT_EQ(f.processes.started[1].program, QStringLiteral("/usr/bin/systemsettings"));
    // Started with no arguments.
    EXPECT_TRUE(f.processes.started[0].arguments.isEmpty());
}

TEST(SmallCommands, AboutAndTechnicalSupport)
{
    MainWindowFixture f;
    // Set before the load, so About shows this version text.
    f.globals.VersionText = QStringLiteral("Glyphor Version 3.10");
    frmMain &w = f.load();
    ui(w).selAbout->trigger();
    ui(w).selTechnicalSupport->trigger();
    ASSERT_EQ(f.dialogs.shown.size(), 2u);
    EXPECT_EQ(f.dialogs.shown[0].kind, QStringLiteral("About"));
    // The About box has no title.
    EXPECT_TRUE(f.dialogs.shown[0].title.isEmpty());
    // The copyright notice and under it the licence.
    EXPECT_EQ(f.dialogs.shown[0].prompt,
              QStringLiteral("Glyphor Version 3.10 32-bit\r\nCopyright \u00A9 1997-2026 Brackwell Software\r\n"
                             "Glyphor is free software under the GNU General Public License, version 3 or "
                             "(at your option) any later version. It comes with ABSOLUTELY NO WARRANTY."));
    // The support text is checked only at its start and end.
    const auto &support = f.dialogs.shown[1];
    EXPECT_EQ(support.title, QStringLiteral("Technical Support"));
    EXPECT_EQ(support.buttons, Mb::Information);
    EXPECT_TRUE(support.prompt.startsWith(QStringLiteral(
        "Brackwell Software offers technical support either through email or postal mail.  "
        "Brackwell Software can be reached electronically in the following ways:\r\n\r\n")));
    EXPECT_TRUE(support.prompt.endsWith(
        QStringLiteral("\r\n\r\nPlease include the version of Glyphor and Windows you are running "
                       "and a detailed description of the problem.")));
}

TEST(InstalledTypefaces, RefreshRebuildsTheListUnchecked)
{
    MainWindowFixture f;
    // Given unsorted; row 0 after the load holds the first in sorted order, and it is checked.
    f.fonts.screenFonts = {QStringLiteral("Zeta"), QStringLiteral("alpha")};
    frmMain &w = f.load();
    GridModel &grid = ui(w).grdFonts->Model();
    grid.SetRow(0);
    grid.SetCol(0);
    MainWindowProbe::FontsCheckList(w).DblClick();
    ASSERT_EQ(grid.CellPictureHandle(0, 0), MainWindowProbe::checkedHandle(w));

    // ALPHA differs from alpha only in case and is dropped, leaving three rows sorted without
    // regard to case.
    f.fonts.screenFonts << QStringLiteral("Beta") << QStringLiteral("ALPHA");
    MainWindowProbe::selRefreshTypefaceList_Click(w);
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.CellText(0, 1), QStringLiteral("alpha"));
    EXPECT_EQ(grid.CellText(1, 1), QStringLiteral("Beta"));
    EXPECT_EQ(grid.CellText(2, 1), QStringLiteral("Zeta"));
    // Every row, the one checked before included, is unchecked after the refresh.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(grid.CellPictureHandle(r, 0), MainWindowProbe::uncheckedHandle(w));
    // The refresh announces a font change at least once.
    EXPECT_GE(f.fonts.broadcasts, 1);
}
