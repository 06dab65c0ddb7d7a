// The main window's "Use this font" command on the font file the preview
// shows: only a file the preview could show is installed, a different font
// of the same name is replaced only when the user says so, and the status
// line names the installed file's own typeface.
#include "app/frm_main.h"

#include "catalog/dir_list_box.h"
#include "catalog/grid.h"
#include "grid_clicks.h"
#include "main_window_fixture.h"
#include "test_environment.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace glyphor;
using namespace glyphor::test;

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class UseThisFont : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = f.scratchDir() + QStringLiteral("install/");
        QDir().mkpath(folder);
        f.fonts.screenFonts = {QStringLiteral("DejaVu Sans")};
    }

    frmMain &load()
    {
        f.setSetting(QStringLiteral("Tab"), QStringLiteral("1"));
        frmMain &w = f.load();
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        ui(w).dirDirectory->SetPath(folder);
        return w;
    }

    // The command as the user reaches it, from the Font menu.
    static void use(frmMain &w)
    {
        ASSERT_TRUE(ui(w).selAddFontToWindows->isEnabled());
        ui(w).selAddFontToWindows->trigger();
    }

    MainWindowFixture f;
    QString folder;
};

// After a font file, a file that is no usable font is selected: the name
// box still shows the font before it, but nothing is installed.
TEST_F(UseThisFont, AFileThePreviewCouldNotShowIsNotInstalled)
{
    copyFixture(DejaVuSans, folder, QStringLiteral("Sans.ttf"));
    writeFixture(folder, QStringLiteral("broken.ttf"), QByteArray("\0\1\0\0 not a font", 16));
    frmMain &w = load();
    clickCell(*ui(w).grdFiles, 1, 1);
    ASSERT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Sans"));
    clickCell(*ui(w).grdFiles, 0, 1);
    ASSERT_EQ(ui(w).lblFileName->text(), folder + QStringLiteral("broken.ttf"));
    ui(w).lblStatusBar->setText(QStringLiteral(" before"));

    use(w);
    EXPECT_FALSE(QFile::exists(f.fontDir() + QStringLiteral("broken.ttf")));
    const auto notes = f.dialogs.messages(QStringLiteral("Please Note"));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].prompt,
              QStringLiteral("Nothing was added: ") + folder + QStringLiteral("broken.ttf is not a usable font file."));
    EXPECT_EQ(notes[0].buttons, Mb::Information);
    EXPECT_EQ(ui(w).lblStatusBar->text(), QStringLiteral(" before"));

    // The font file again: installed, and named by its own typeface.
    clickCell(*ui(w).grdFiles, 1, 1);
    use(w);
    EXPECT_EQ(contentOf(f.fontDir() + QStringLiteral("Sans.ttf")), contentOf(DejaVuSans));
    EXPECT_EQ(ui(w).lblStatusBar->text(), QStringLiteral(" Font 'DejaVu Sans' successfully added."));
}

TEST_F(UseThisFont, ADifferentFontOfTheSameNameIsReplacedOnlyWhenTheUserSaysSo)
{
    const QString shown = copyFixture(DejaVuSerif, folder, QStringLiteral("Serif Copy.ttf"));
    const QString installed = copyFixture(DejaVuSansBold, f.fontDir(), QStringLiteral("Serif Copy.ttf"));
    copyFixture(DejaVuSans, folder, QStringLiteral("Sans.ttf"));
    frmMain &w = load();
    // From another font to this one: the command is offered again once the
    // name box changes.
    clickCell(*ui(w).grdFiles, 0, 1);
    clickCell(*ui(w).grdFiles, 1, 1);
    ASSERT_EQ(ui(w).txtFontName->text(), QStringLiteral("DejaVu Serif"));
    ui(w).lblStatusBar->setText(QStringLiteral(" before"));

    f.dialogs.msgBoxAnswers = {MbResult::No};
    use(w);
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    EXPECT_EQ(f.dialogs.shown[0].prompt,
              QStringLiteral("Your font folder already holds a different font file named Serif Copy.ttf:\r\n") + installed
                  + QStringLiteral("\r\n\r\nReplace it with ") + shown + QStringLiteral("?"));
    EXPECT_EQ(f.dialogs.shown[0].buttons, Mb::YesNo + Mb::Question + Mb::DefaultButton2);
    EXPECT_EQ(contentOf(installed), contentOf(DejaVuSansBold));
    EXPECT_EQ(ui(w).lblStatusBar->text(), QStringLiteral(" before"));

    f.dialogs.clear();
    f.dialogs.msgBoxAnswers = {MbResult::Yes};
    use(w);
    EXPECT_EQ(f.dialogs.shown.size(), 1u);
    EXPECT_EQ(contentOf(installed), contentOf(DejaVuSerif));
    EXPECT_EQ(ui(w).lblStatusBar->text(), QStringLiteral(" Font 'DejaVu Serif' successfully added."));

    // The same file once more: left as it is, without a question, and added.
    f.dialogs.clear();
    ui(w).lblStatusBar->setText(QStringLiteral(" before"));
    use(w);
    EXPECT_TRUE(f.dialogs.shown.empty());
    EXPECT_EQ(contentOf(installed), contentOf(DejaVuSerif));
    EXPECT_EQ(ui(w).lblStatusBar->text(), QStringLiteral(" Font 'DejaVu Serif' successfully added."));
}

} // namespace
