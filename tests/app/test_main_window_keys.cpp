// Keys in the main window: Tab leaves the sample box, the commands' Ctrl
// shortcuts come before the text boxes' own meanings, and a disabled command
// does not hold a menu's access key.
#include "main_window_fixture.h"
#include "test_environment.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace glyphor;
using namespace glyphor::test;

namespace {

// Loads with one installed typeface, then shows and activates the window, because key clicks must
// reach a focused widget of the active window.
frmMain &shownWindow(MainWindowFixture &f)
{
    f.fonts.screenFonts = {QStringLiteral("DejaVu Sans")};
    frmMain &w = f.load();
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    return w;
}

} // namespace

TEST(MainWindowKeys, TabMovesTheFocusOutOfTheSampleBoxAndKeepsItsText)
{
    MainWindowFixture f;
    frmMain &w = shownWindow(f);
    QPlainTextEdit *box = ui(w).txtDisp;
    box->setPlainText(QStringLiteral("Sample"));
    box->setFocus();
    // The text is selected, so a Tab the box took for itself would replace it.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Sample"));
    EXPECT_FALSE(box->hasFocus());
    box->setFocus();
    // Shift+Tab arrives as Key_Backtab and must leave the box too.
    QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Sample"));
    EXPECT_FALSE(box->hasFocus());
}

TEST(MainWindowKeys, CommandShortcutsComeBeforeTheTextBoxes)
{
    MainWindowFixture f;
    frmMain &w = shownWindow(f);
    QSignalSpy checkAll(ui(w).selCheckAll, &QAction::triggered);
    QSignalSpy uncheckAll(ui(w).selUncheckAll, &QAction::triggered);

    QPlainTextEdit *box = ui(w).txtDisp;
    box->setPlainText(QStringLiteral("Sample"));
    box->setFocus();
    // Taking the focus selected the whole text; start from no selection.
    box->moveCursor(QTextCursor::End);
    ASSERT_FALSE(box->textCursor().hasSelection());
    // Ctrl+A in the sample box runs Check all instead of selecting the text.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(checkAll.count(), 1);
    EXPECT_FALSE(box->textCursor().hasSelection()) << "the box selected all instead";

    QLineEdit *size = ui(w).txtFontSize;
    size->setFocus();
    // Ctrl+U in the size box runs Uncheck all; the text staying shows the line edit did not use
    // the key to erase its line.
    QTest::keyClick(size, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(uncheckAll.count(), 1);
    EXPECT_FALSE(size->text().isEmpty()) << "the box erased its line instead";
    // Ctrl+A in the size box also runs Check all, bringing its count to two.
    QTest::keyClick(size, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(checkAll.count(), 2);
}

TEST(MainWindowKeys, ClipboardKeysInATextBoxRunTheEditCommands)
{
    MainWindowFixture f;
    frmMain &w = shownWindow(f);
    QSignalSpy cut(ui(w).selCut, &QAction::triggered);
    QSignalSpy copy(ui(w).selCopy, &QAction::triggered);
    QSignalSpy paste(ui(w).selPaste, &QAction::triggered);
    QClipboard *clipboard = QApplication::clipboard();

    QPlainTextEdit *box = ui(w).txtDisp;
    box->setPlainText(QStringLiteral("Sample"));
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    // The clipboard holds text beforehand, so clearing it can be seen.
    clipboard->setText(QStringLiteral("old"));
    // Cut with nothing selected clears the clipboard and keeps the text.
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(cut.count(), 1);
    EXPECT_TRUE(clipboard->text().isEmpty());
    // After clearing, the clipboard may hold no data at all or data without text; either passes.
    const QMimeData *held = clipboard->mimeData();
    EXPECT_TRUE(held == nullptr || !held->hasText());
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Sample"));

    QLineEdit *size = ui(w).txtFontSize;
    size->setFocus();
    size->setText(QStringLiteral("24"));
    size->selectAll();
    // Ctrl+C, Ctrl+X and Ctrl+V in the size box each go through an Edit command, as the spies
    // count, and still act on the selected text.
    QTest::keyClick(size, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copy.count(), 1);
    EXPECT_EQ(clipboard->text(), QStringLiteral("24"));
    QTest::keyClick(size, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(cut.count(), 2);
    EXPECT_TRUE(size->text().isEmpty());
    QTest::keyClick(size, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(paste.count(), 1);
    EXPECT_EQ(size->text(), QStringLiteral("24"));
}

TEST(MainWindowKeys, TheFontMenusAccessKeySkipsTheDisabledCommand)
{
    MainWindowFixture f;
    frmMain &w = shownWindow(f);
    // In tab 0, selAddFontToWindows is disabled, which the test relies on.
    ASSERT_EQ(w.Tab(), 0);
    QMenu *menu = ui(w).mnufont;
    menu->popup(w.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    ASSERT_FALSE(ui(w).selAddFontToWindows->isEnabled());
    const bool before = ui(w).selShowFontCount->isChecked();
    // S is Show font count's access key; the toggle and the closed menu show that the disabled
    // command did not take the key.
    QTest::keyClick(menu, Qt::Key_S);
    EXPECT_NE(ui(w).selShowFontCount->isChecked(), before);
    EXPECT_FALSE(menu->isVisible());
}
