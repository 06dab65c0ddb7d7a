/*
 * Tests that a menu's access key skips disabled and hidden commands, triggering the only usable
 * match or cycling focus among several, and that the window shortcut check counts only enabled
 * commands. The FontMenu fixture builds the actions, applies UseAccessKeysOfUsableCommands and
 * pops the menu up before each test sends keys.
 */
#include "app/menu_keys.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace glyphor;

namespace {

// A Font menu as the window has it: a disabled command and a later one
// that share the access key S.
struct FontMenu
{
    // The body runs after all member initializers, so every action already exists when it is
    // disabled, made checkable and shown.
    FontMenu()
    {
        use->setEnabled(false);
        count->setCheckable(true);
        UseAccessKeysOfUsableCommands(menu);
        menu.popup(QPoint(10, 10));
        // Key clicks are only meaningful once the menu is actually on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&menu));
    }

    QMenu menu;
    QAction *add = menu.addAction(QStringLiteral("&Add font..."));
    QAction *use = menu.addAction(QStringLiteral("Use thi&s font in Windows"));
    QAction *sep = menu.addSeparator();
    QAction *count = menu.addAction(QStringLiteral("&Show font count"));
    QAction *sample = menu.addAction(QStringLiteral("&Sample"));
};

} // namespace

TEST(MenuAccessKeys, ADisabledCommandDoesNotTakeTheKey)
{
    FontMenu f;
    // With Sample hidden and "Use this font" disabled, "Show font count" is the sole usable S
    // command, so one press triggers it, toggles its check and closes the menu.
    f.sample->setVisible(false);
    QSignalSpy used(f.use, &QAction::triggered);
    QSignalSpy counted(f.count, &QAction::triggered);
    QTest::keyClick(&f.menu, Qt::Key_S);
    EXPECT_EQ(counted.count(), 1);
    EXPECT_TRUE(f.count->isChecked());
    EXPECT_EQ(used.count(), 0);
    EXPECT_FALSE(f.menu.isVisible());
}

// Both S commands are usable here: each press moves focus count, sample, then wraps back to count,
// triggering nothing and leaving the menu open.
TEST(MenuAccessKeys, AKeyOfSeveralUsableCommandsMovesBetweenThem)
{
    FontMenu f;
    QSignalSpy counted(f.count, &QAction::triggered);
    QSignalSpy sampled(f.sample, &QAction::triggered);
    QTest::keyClick(&f.menu, Qt::Key_S);
    EXPECT_EQ(f.menu.activeAction(), f.count);
    QTest::keyClick(&f.menu, Qt::Key_S);
    EXPECT_EQ(f.menu.activeAction(), f.sample);
    QTest::keyClick(&f.menu, Qt::Key_S);
    EXPECT_EQ(f.menu.activeAction(), f.count);
    EXPECT_EQ(counted.count() + sampled.count(), 0);
    EXPECT_TRUE(f.menu.isVisible());
}

TEST(MenuAccessKeys, OtherKeysKeepTheirMeaning)
{
    FontMenu f;
    QSignalSpy added(f.add, &QAction::triggered);
    // A belongs to one enabled command only, so it still triggers at once.
    QTest::keyClick(&f.menu, Qt::Key_A);
    EXPECT_EQ(added.count(), 1);
}

// Shortcuts of actions owned by the window and of actions inside a child menu both count; an
// unbound key, a key without its modifier, or a disabled action does not.
TEST(WindowShortcuts, OnlyEnabledCommandsOfTheWindowCount)
{
    QWidget window;
    auto *checkAll = new QAction(QStringLiteral("Check &all"), &window);
    checkAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    auto *menu = new QMenu(&window);
    QAction *uncheck = menu->addAction(QStringLiteral("&Uncheck all"));
    uncheck->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    // ShortcutOverride is the event Qt sends before a shortcut fires.
    const auto press = [](QKeyCombination key) {
        return QKeyEvent(QEvent::ShortcutOverride, key.key(), key.keyboardModifiers());
    };
    EXPECT_TRUE(IsWindowShortcut(press(Qt::CTRL | Qt::Key_A), window));
    EXPECT_TRUE(IsWindowShortcut(press(Qt::CTRL | Qt::Key_U), window));
    EXPECT_FALSE(IsWindowShortcut(press(Qt::CTRL | Qt::Key_C), window));
    EXPECT_FALSE(IsWindowShortcut(press(QKeyCombination(Qt::Key_A)), window));
    uncheck->setEnabled(false);
    EXPECT_FALSE(IsWindowShortcut(press(Qt::CTRL | Qt::Key_U), window));
}
