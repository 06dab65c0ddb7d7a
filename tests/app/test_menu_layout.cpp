/*
 * Checks the main window's menus as MainWindowFixture loads them. Each test builds its own
 * fixture, calls load() and then finds widgets by object name. The first test turns every menu
 * into a list of entries with entries() and compares that list with a table. It then checks a few
 * titles, that the Edit commands belong to the window and not the menu bar, and that one command
 * is checkable. The other tests check the caption, shortcut and state of two font commands, and
 * the single message box that Technical Support shows.
 */
#include "app/frm_main.h"
#include "base/project_info.h"
#include "main_window_fixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace glyphor::test {
namespace {

// A menu's entries top to bottom: each item's name, "-" for a separator,
// "(hidden)" after an item that is not shown.
QStringList entries(QMenu *menu)
{
    QStringList names;
    // The actions are walked in the order the menu holds them, so the result can be compared
    // position by position with an expected list.
    for (QAction *action : menu->actions()) {
        if (action->isSeparator()) {
            names << QStringLiteral("-");
            continue;
        }
        // A submenu's entry takes the name of its QMenu, not of its action. That is why
        // "selInternet" and "selSampleText" appear both as entries and as keys of the table below.
        QString name = action->menu() ? action->menu()->objectName() : action->objectName();
        // The marker is appended to the name: a hidden "selSites" is listed as "selSites(hidden)".
        if (!action->isVisible())
            name += QStringLiteral("(hidden)");
        names << name;
    }
    return names;
}

QMenu *menuNamed(frmMain &w, const char *name)
{
    // findChild searches all descendants and returns null when no QMenu has that object name.
    return w.findChild<QMenu *>(QString::fromLatin1(name));
}

TEST(MenuLayout, EveryMenuHasItsItemsAndSeparatorsInOrder)
{
    MainWindowFixture f;
    frmMain &w = f.load();
    // Each row pairs a menu's object name with its entries top to bottom, written in the format
    // entries() produces.
    const struct
    {
        const char *menu;
        QStringList items;
    } menus[] = {
        {"mnuFile",
         {"selInternet", "-", "selCharMap", "selControlPanel", "-", "selPrinterSetup", "-",
          "selExit"}},
        {"selInternet", {"selVisit", "selAddSite", "selIB", "selSites(hidden)"}},
        {"mnuEdit", {"selCut", "selCopy", "selPaste"}},
        {"mnufont",
         {"selPrint", "selFindFont", "-", "selCopytoDisk", "selAddFontToWindows", "selFontInfo",
          "selRemoveFonts", "selShowFontCount", "-", "selCheckAll", "selUncheckAll"}},
        {"h23",
         {"mnufontInst(hidden)", "selFontFiles(hidden)", "selSampleText", "selCompare", "-",
          "selChangetoFontDir", "-", "selIncreaseSize", "selDecreaseSize", "-",
          "selRefreshTypefaceList"}},
        {"selSampleText",
         {"selShowAllChars", "selTheQuick", "-", "selARCST", "selDesc(hidden)"}},
        {"mnuHelp", {"selTechnicalSupport", "-", "selAbout"}},
    };
    for (const auto &expected : menus) {
        QMenu *menu = menuNamed(w, expected.menu);
        // ASSERT ends the test on an unknown menu, so entries() is never given null. The streamed
        // name tells which menu failed.
        ASSERT_NE(menu, nullptr) << expected.menu;
        EXPECT_EQ(entries(menu), expected.items) << expected.menu;
    }
    // Titles are compared raw, with the ampersand that marks the mnemonic letter.
    EXPECT_EQ(menuNamed(w, "selInternet")->title(), QStringLiteral("&Internet"));
    EXPECT_EQ(menuNamed(w, "selSampleText")->title(), QStringLiteral("Sample &Text"));
    EXPECT_EQ(menuNamed(w, "mnuEdit")->title(), QStringLiteral("&Edit"));
    // The Edit menu is not on the menu bar; its commands are the window's own.
    EXPECT_FALSE(w.menuBar()->actions().contains(menuNamed(w, "mnuEdit")->menuAction()));
    // The Edit commands must be actions of the window itself, so their shortcuts work with no menu
    // open.
    for (const char *name : {"selCut", "selCopy", "selPaste"})
        EXPECT_TRUE(w.actions().contains(w.findChild<QAction *>(QString::fromLatin1(name)))) << name;
    EXPECT_TRUE(w.findChild<QAction *>(QStringLiteral("selShowFontCount"))->isCheckable());
}

TEST(MenuLayout, TheFontInformationAndRemoveCommandsTheirCaptionsAndKeys)
{
    MainWindowFixture f;
    frmMain &w = f.load();
    auto *info = w.findChild<QAction *>(QStringLiteral("selFontInfo"));
    auto *remove = w.findChild<QAction *>(QStringLiteral("selRemoveFonts"));
    ASSERT_NE(info, nullptr);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(info->text(), QStringLiteral("Font &information..."));
    // The shortcut is Ctrl+I.
    EXPECT_EQ(info->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
    // The shortcut works while the menu is closed.
    EXPECT_TRUE(w.actions().contains(info));
    EXPECT_EQ(remove->text(), QStringLiteral("&Remove from my fonts..."));
    EXPECT_TRUE(remove->shortcut().isEmpty());
    EXPECT_FALSE(remove->isEnabled()) << "nothing is checked after the load";
}

TEST(MenuLayout, TechnicalSupportGivesTheProgramsOwnContactLines)
{
    MainWindowFixture f;
    frmMain &w = f.load();
    // trigger() runs the command at once. messages() then returns only the recorded boxes with
    // that title, and exactly one must be there.
    w.findChild<QAction *>(QStringLiteral("selTechnicalSupport"))->trigger();
    const auto boxes = f.dialogs.messages(QStringLiteral("Technical Support"));
    ASSERT_EQ(boxes.size(), 1u);
    const QString host = QStringLiteral("glyphor.example.org");
    // This guard fails with a clear note when the home page address changes, instead of at the
    // long text comparison below.
    ASSERT_TRUE(HomePageAddress.contains(host)) << "the contact lines below follow the home page";
    // The expected block uses CRLF line breaks and includes the words just before and after it, so
    // the surrounding text is pinned as well.
    EXPECT_TRUE(boxes[0].prompt.contains(
        QStringLiteral("ways:\r\n\r\nInternet e-mail: support@glyphor.example.org\r\n"
                       "World Wide Web: https://glyphor.example.org/\r\n"
                       "Problem reports: https://glyphor.example.org/support/\r\n\r\nPlease include")))
        << boxes[0].prompt.toStdString();
}

} // namespace
} // namespace glyphor::test
