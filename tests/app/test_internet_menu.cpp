/*
 * Checks the main window's Internet menu: the site items built from url.txt in the program folder,
 * opening a site or the home page in a browser, choosing or forgetting that browser, and the sites
 * dialog rebuilding the items when it closes. The InternetMenu fixture registers one browser path
 * as an available program and writes url.txt before the load when it is given bytes. It reads the
 * site actions through MainWindowProbe, whose first action is the design-time element. The tests
 * then check the started processes, shown dialogs and saved settings that the MainWindowFixture
 * records.
 */
#include "app/frm_main.h"
#include "base/project_info.h"
#include "main_window_controls.h"
#include "main_window_fixture.h"
#include "main_window_probe.h"
#include "modal_dialog.h"
#include "test_environment.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace glyphor::test {
namespace {

// A path with a space in it; the tests expect it back whole as the started program.
const QString Browser = QStringLiteral("/opt/web browser/browse");

class InternetMenu : public ::testing::Test
{
protected:
    InternetMenu()
    {
        // Registered before any load, so the browser counts as present whenever a test chooses it.
        f.processes.programs.insert(Browser);
    }

    frmMain &load(const QByteArray &urlFile = {})
    {
        // A null array writes no url.txt; an empty but non-null one would write an empty file.
        if (!urlFile.isNull())
            writeFixture(f.appDir(), QStringLiteral("url.txt"), urlFile);
        return f.load();
    }

    QAction *command(const char *name)
    {
        return f.window().findChild<QAction *>(QString::fromLatin1(name));
    }
    // Index 0 is the design-time element, index 1 the separator when sites exist, and index 2 the
    // first site.
    QAction *siteItem(std::size_t index) { return MainWindowProbe::selSites(f.window()).at(index); }
    // The site items after the design-time element: "-" for the separator.
    QStringList siteItems()
    {
        QStringList items;
        const auto &sites = MainWindowProbe::selSites(f.window());
        for (std::size_t i = 1; i < sites.size(); ++i)
            items << (sites[i]->isSeparator() ? QStringLiteral("-") : sites[i]->text());
        return items;
    }
    std::vector<FakeProcessLauncher::Started> started() const { return f.processes.started; }

    MainWindowFixture f;
};

TEST_F(InternetMenu, StartUpListsEverySiteInFileOrderWithoutTheDialogsLimit)
{
    QByteArray file;
    // Written from 260 down to 1, so the items must keep file order rather than sort.
    for (int i = 260; i >= 1; --i)
        file += "\"Site " + QByteArray::number(i) + "\",\"http://" + QByteArray::number(i) + "/\"\r\n";
    load(file);
    const QStringList items = siteItems();
    // All 260 sites and the separator; none is dropped.
    ASSERT_EQ(items.size(), 261);
    EXPECT_EQ(items.front(), "-");
    EXPECT_EQ(items[1], "Site 260");
    EXPECT_EQ(items.back(), "Site 1");
    // The design-time element stays hidden.
    EXPECT_FALSE(MainWindowProbe::selSites(f.window()).front()->isVisible());
    // The items stand after "Set default Internet browser...".
    const QList<QAction *> actions = ui(f.window()).selInternet->actions();
    // siteItem(1), the separator that opens the site items, stands two actions after selIB.
    EXPECT_EQ(actions.indexOf(siteItem(1)), actions.indexOf(command("selIB")) + 2);
}

TEST_F(InternetMenu, ALongSiteListStaysOnTheScreenAndScrolls)
{
    QByteArray file;
    for (int i = 1; i <= 250; ++i)
        file += "\"Site " + QByteArray::number(i) + "\",\"http://" + QByteArray::number(i) + "/\"\r\n";
    load(file);
    QMenu *menu = ui(f.window()).selInternet;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Opened near the top left, so a menu taller than the screen would run off the bottom unless
    // it scrolls.
    menu->popup(screen.topLeft() + QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));

    // It fits the screen and starts on it (Qt may place a scrolling menu a
    // pixel lower than the screen's top edge allows).
    const QRect place = menu->geometry();
    EXPECT_LE(place.width(), screen.width());
    EXPECT_LE(place.height(), screen.height());
    EXPECT_TRUE(screen.contains(place.topLeft()) && screen.contains(place.topRight()))
        << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
    // One column: every command starts at the same place across.
    const QList<QAction *> actions = menu->actions();
    // selVisit, a fixed command, gives the left edge every visible action must share.
    const int left = menu->actionGeometry(command("selVisit")).left();
    for (QAction *action : actions) {
        if (action->isVisible()) {
            ASSERT_EQ(menu->actionGeometry(action).left(), left) << action->text().toStdString();
        }
    }
    // The last site scrolls into view when it is reached.
    QAction *last = siteItem(251);
    ASSERT_EQ(last->text(), QStringLiteral("Site 250"));
    // Before it is made active, the last site lies outside the menu's visible part.
    EXPECT_FALSE(menu->rect().contains(menu->actionGeometry(last)));
    menu->setActiveAction(last);
    // Processing events lets the menu scroll to the active action before its place is read.
    QApplication::processEvents();
    EXPECT_TRUE(menu->rect().contains(menu->actionGeometry(last)));
    menu->close();
}

TEST_F(InternetMenu, ASiteItemOpensTheAddressOfTheLastRecordOfItsName)
{
    // Two records are named News; the first News item still opens the second record's address, so
    // the lookup goes by name and the last match wins.
    load("\"News\",\"http://first/\"\r\n\"Fonts\",\"https://fonts/?a=1&b=2\"\r\n"
         "\"News\",\"http://second/\"\r\n");
    f.globals.InternetBrowser = Browser;
    ASSERT_EQ(siteItems(), (QStringList{"-", "News", "Fonts", "News"}));

    // The Fonts address with a query string reaches the browser unchanged.
    siteItem(2)->trigger();
    siteItem(3)->trigger();
    ASSERT_EQ(started().size(), 2u);
    EXPECT_EQ(started()[0].program, Browser);
    EXPECT_EQ(started()[0].arguments, QStringList{"http://second/"});
    EXPECT_EQ(started()[1].arguments, QStringList{"https://fonts/?a=1&b=2"});

    // A name the file no longer holds opens the browser with an empty address.
    writeFixture(f.appDir(), QStringLiteral("url.txt"), "\"Other\",\"http://other/\"\r\n");
    siteItem(2)->trigger();
    ASSERT_EQ(started().size(), 3u);
    // The browser still starts, with one empty argument.
    EXPECT_EQ(started()[2].arguments, QStringList{QString()});
    EXPECT_TRUE(f.dialogs.shown.empty());
    // No message box was shown, and the cursor is the arrow again after the command.
    EXPECT_EQ(f.window().cursor().shape(), Qt::ArrowCursor);
}

TEST_F(InternetMenu, ASiteChosenAfterUrlTxtWentAwayIsReportedAndOpensNothing)
{
    load("\"News\",\"http://news/\"\r\n");
    f.globals.InternetBrowser = Browser;
    // Removed after the load, so the items stay in the menu but the lookup has no file to read.
    ASSERT_TRUE(QFile::remove(f.appDir() + "url.txt"));
    siteItem(2)->trigger();
    const auto notes = f.dialogs.messages(QStringLiteral("Please Note"));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes[0].prompt.contains(QStringLiteral("File not found")));
    // The report names the missing file, and no browser is started.
    EXPECT_TRUE(started().empty());
}

TEST_F(InternetMenu, VisitOpensTheHomePageInTheSavedBrowserWithoutAskingTheSystem)
{
    // A saved browser and a different system default: the saved one must win.
    f.setSetting(QStringLiteral("InternetBrowser"), Browser);
    f.processes.defaultBrowser = QStringLiteral("/usr/bin/other");
    load();
    command("selVisit")->trigger();
    ASSERT_EQ(started().size(), 1u);
    EXPECT_EQ(started()[0].program, Browser);
    EXPECT_EQ(started()[0].arguments, QStringList{HomePageAddress});
    // No program lookup is made when a browser is saved.
    EXPECT_TRUE(f.processes.findExecutableAsked.isEmpty());
    EXPECT_TRUE(HomePageAddress.startsWith(QStringLiteral("https://")));
}

TEST_F(InternetMenu, TheSystemsBrowserIsFoundOnceAndSavedAtExit)
{
    f.processes.defaultBrowser = Browser;
    frmMain &w = load();
    command("selVisit")->trigger();
    command("selVisit")->trigger();
    // Two Visits make one lookup, for temp.htm in the program folder; the second Visit reuses what
    // the first found.
    EXPECT_EQ(f.processes.findExecutableAsked, QStringList{f.appDir() + "temp.htm"});
    EXPECT_EQ(started().size(), 2u);
    w.Form_Unload();
    // The browser found is saved at unload although none was stored before.
    EXPECT_EQ(f.setting(QStringLiteral("InternetBrowser")), Browser);
}

TEST_F(InternetMenu, SetDefaultBrowserChoosesOrForgetsTheBrowser)
{
    f.setSetting(QStringLiteral("InternetBrowser"), QStringLiteral("/usr/bin/old"));
    frmMain &w = load();
    // Queued for the first selIB only; the second gets no answer and is taken as cancelled.
    f.dialogs.openFileAnswers.push_back(Browser);
    command("selIB")->trigger();
    ASSERT_EQ(f.dialogs.openFileRequests.size(), 1u);
    EXPECT_EQ(f.dialogs.openFileRequests[0].filter, QStringLiteral("Internet Browsers |*.exe"));
    // The chooser opens at the browser in use.
    EXPECT_EQ(f.dialogs.openFileRequests[0].initialFile, QStringLiteral("/usr/bin/old"));
    EXPECT_EQ(f.globals.InternetBrowser, Browser);

    // Cancelling forgets the browser: the next opening asks the system again.
    command("selIB")->trigger();
    EXPECT_EQ(f.globals.InternetBrowser, QString());
    EXPECT_TRUE(f.dialogs.messages(QStringLiteral("Please Note")).empty());
    command("selVisit")->trigger();
    // With the browser forgotten, Visit asks the system once; no default browser was given, so
    // nothing is found.
    EXPECT_EQ(f.processes.findExecutableAsked.size(), 1);
    // No program found: the chooser is offered, cancelled, and nothing starts.
    EXPECT_EQ(f.dialogs.openFileRequests.size(), 3u);
    EXPECT_TRUE(started().empty());
    EXPECT_TRUE(f.dialogs.messages(QStringLiteral("Please Note")).empty());
    w.Form_Unload();
    // The forgotten browser is saved as empty, replacing the old path.
    EXPECT_EQ(f.setting(QStringLiteral("InternetBrowser")), QString());
}

TEST_F(InternetMenu, TheSitesDialogRebuildsTheSiteItemsWhenItCloses)
{
    // Stored out of order and in mixed case; until the dialog closes, the menu keeps file order.
    frmMain &w = load("\"b site\",\"http://b/\"\r\n\"A site\",\"http://a/\"\r\n");
    ASSERT_EQ(siteItems(), (QStringList{"-", "b site", "A site"}));
    const auto driven = driveNextModalDialog([](QDialog &dialog) {
        ASSERT_EQ(dialog.objectName(), QStringLiteral("frmWeb"));
        ASSERT_TRUE(dialog.isModal());
        dialog.findChild<QLineEdit *>(QStringLiteral("txtSiteName"))->setText(QStringLiteral("c site"));
        dialog.findChild<QLineEdit *>(QStringLiteral("txtURL"))->setText(QStringLiteral("http://c/"));
        dialog.findChild<QPushButton *>(QStringLiteral("cmdAdd"))->click();
        dialog.findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
    });
    command("selAddSite")->trigger();
    ASSERT_TRUE(*driven);
    // From the first closing on, the menu follows the dialog's sorted list.
    EXPECT_EQ(siteItems(), (QStringList{"-", "A site", "b site", "c site"}));
    f.globals.InternetBrowser = Browser;
    // siteItem(4) is c site, which opens the address added in the dialog.
    siteItem(4)->trigger();
    ASSERT_EQ(started().size(), 1u);
    EXPECT_EQ(started()[0].arguments, QStringList{"http://c/"});
    (void)w;
}

TEST_F(InternetMenu, RemovingTheOnlySiteTakesTheSeparatorAway)
{
    load("\"Only\",\"http://only/\"\r\n");
    ASSERT_EQ(siteItems(), (QStringList{"-", "Only"}));
    const auto driven = driveNextModalDialog([](QDialog &dialog) {
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("lstSites"));
        list->setCurrentRow(0);
        dialog.findChild<QPushButton *>(QStringLiteral("cmdRemove"))->click();
        // reject closes the dialog as a cancel, yet the removal still reaches the menu and
        // url.txt.
        dialog.reject();
    });
    command("selAddSite")->trigger();
    ASSERT_TRUE(*driven);
    EXPECT_TRUE(siteItems().isEmpty());
    // Only the design-time element is left: there is no separator without sites.
    EXPECT_EQ(MainWindowProbe::selSites(f.window()).size(), 1u);
    QFile file(f.appDir() + "url.txt");
    EXPECT_TRUE(file.exists());
    // url.txt is kept but emptied, not deleted.
    EXPECT_EQ(file.size(), 0);
}

} // namespace
} // namespace glyphor::test
