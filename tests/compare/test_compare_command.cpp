// The Preview menu's Compare Fonts command in the main window: what the
// window gets from the view, "Check these" checking the main window's rows
// and a row shown in the preview.
#include "compare/frm_compare.h"

#include "main_window_fixture.h"
#include "modal_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace glyphor;
using namespace glyphor::test;

namespace {

// The four rows the fixture lists. The second test needs at least one of them to hold the Hebrew
// letter and at least one not to, and it asserts both against fc-list.
const QStringList Families = {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif"),
                              QStringLiteral("Liberation Mono"), QStringLiteral("Liberation Sans")};

// Runs fc-list with the pattern and asks only for the family field. A line can name several
// families separated by commas, so every line is split and all the names are kept. If fc-list does
// not finish within 30 seconds the expectation fails, but whatever was read is still returned.
QStringList familiesWith(const QString &pattern)
{
    QProcess process;
    process.start(QStringLiteral("fc-list"), {pattern, QStringLiteral("family")});
    EXPECT_TRUE(process.waitForFinished(30000));
    QStringList families;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        families += line.split(u',');
    return families;
}

// The action is found by its object name, so a renamed action gives nullptr. The first test
// asserts against that before using it.
QAction *compareCommand(frmMain &w)
{
    return w.findChild<QAction *>(QStringLiteral("selCompare"));
}

} // namespace

TEST(CompareCommand, OnThePreviewMenuWithCtrlK)
{
    MainWindowFixture f;
    frmMain &w = f.load();
    QAction *compare = compareCommand(w);
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(compare->text(), QStringLiteral("C&ompare fonts..."));
    EXPECT_EQ(compare->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    // Counts every action in the window bound to Ctrl+K, so a second command taking the same key
    // fails the test.
    int users = 0;
    for (const QAction *action : w.findChildren<QAction *>())
        users += action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_K) ? 1 : 0;
    EXPECT_EQ(users, 1);
}

TEST(CompareCommand, CheckTheseChecksExactlyTheFontsShown)
{
    MainWindowFixture f;
    f.fonts.screenFonts = Families;
    frmMain &w = f.load();
    CheckedListBox &checks = MainWindowProbe::FontsCheckList(w);
    ASSERT_EQ(checks.RowNames(), Families);
    // Every row starts checked. The rows that Check these must leave unchecked therefore show that
    // it clears checks as well as setting them.
    checks.CheckAll();

    const QStringList hebrew = familiesWith(QStringLiteral(":charset=5d0"));
    QList<bool> expected;
    for (const QString &family : Families)
        expected.append(hebrew.contains(family));
    ASSERT_TRUE(expected.contains(true));
    ASSERT_TRUE(expected.contains(false));

    QStringList compared;
    // The lambda runs on the Compare Fonts dialog while it is modal, once trigger has opened it.
    // It collects the row names, puts the Hebrew letter in the Can show text, turns that filter on
    // and presses Check these.
    const auto driven = driveNextModalDialog([&](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Compare Fonts"));
        auto *rows = dialog.findChild<QListView *>(QStringLiteral("lstCompare"));
        for (int row = 0; row < rows->model()->rowCount(); ++row)
            compared.append(rows->model()->index(row, 0).data().toString());
        dialog.findChild<QLineEdit *>(QStringLiteral("txtCanShow"))->setText(QStringLiteral("\u05D0"));
        dialog.findChild<QCheckBox *>(QStringLiteral("chkCanShow"))->setChecked(true);
        dialog.findChild<QPushButton *>(QStringLiteral("cmdCheck"))->click();
    });
    compareCommand(w)->trigger();
    // Expected to be true once the lambda has driven the dialog.
    EXPECT_TRUE(*driven);
    EXPECT_EQ(compared, Families);
    EXPECT_EQ(checks.RowChecks(), expected);
}

TEST(CompareCommand, ADoubleClickedRowIsShownInThePreview)
{
    MainWindowFixture f;
    f.fonts.screenFonts = Families;
    frmMain &w = f.load();
    w.show();
    const auto driven = driveNextModalDialog([&](QDialog &dialog) {
        auto *rows = dialog.findChild<QListView *>(QStringLiteral("lstCompare"));
        // Row 2 is Liberation Mono. The single click makes it current before the double-click.
        const QRect third = rows->visualRect(rows->model()->index(2, 0));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, third.center());
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, third.center());
        // Checked inside the lambda, so the main window's font name has already changed while the
        // compare window is still open.
        EXPECT_EQ(ui(w).txtFontName->text(), Families[2]);
    });
    compareCommand(w)->trigger();
    EXPECT_TRUE(*driven);
    EXPECT_EQ(ui(w).txtFontName->text(), Families[2]);
}
