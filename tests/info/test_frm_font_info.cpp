// The Font Information dialog driven offscreen: its faces, fields, Copy,
// Open folder and the ways it closes.
#include "info/frm_font_info.h"

#include "base/twips.h"
#include "platform/font_info.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace glyphor::test {
namespace {

// The en_US locale gives the comma in "2,048".
const QLocale English(QStringLiteral("en_US"));

// A readable Regular face of 2048 bytes whose list label is just the family.
InfoFace face(const QString &path, const QString &family, const QString &licence)
{
    FontFaceInfo info;
    info.path = path;
    info.readable = true;
    info.family = family;
    info.style = QStringLiteral("Regular");
    info.licence = licence;
    info.size = 2048;
    return {family, InfoFields(info, English), true, path};
}

// A face with only File and Size fields, labelled "broken.ttf" whatever the path.
InfoFace unreadable(const QString &path)
{
    FontFaceInfo info;
    info.path = path;
    info.size = 12;
    return {QStringLiteral("broken.ttf"), InfoFields(info, English), false, path};
}

// The dialog has no parent and is owned by the returned pointer. It is shown so that visibility,
// focus and layout can be checked.
std::unique_ptr<frmFontInfo> dialogOf(std::vector<InfoFace> faces)
{
    auto dialog = std::make_unique<frmFontInfo>(std::move(faces), QApplication::font(), nullptr);
    dialog->show();
    return dialog;
}

// Looks a box up by object name, single-line first and then multi-line. "(no such box)" makes a
// missing box fail differently from an empty one.
QString text(frmFontInfo &dialog, const char *name)
{
    if (auto *line = dialog.findChild<QLineEdit *>(QString::fromLatin1(name)))
        return line->text();
    if (auto *lines = dialog.findChild<QPlainTextEdit *>(QString::fromLatin1(name)))
        return lines->toPlainText();
    return QStringLiteral("(no such box)");
}

TEST(FrmFontInfo, ShowsTheFirstFaceAndFollowsTheSelection)
{
    QString longLicence;
    // Forty lines are more than the licence box can show at once, so it must scroll.
    for (int i = 0; i < 40; ++i)
        longLicence += QStringLiteral("Licence line %1\n").arg(i);
    auto dialog = dialogOf({face(QStringLiteral("/f/a.ttf"), QStringLiteral("Alpha"), longLicence),
                            face(QStringLiteral("/g/b.ttf"), QStringLiteral("Beta"), QString()),
                            unreadable(QStringLiteral("/h/broken.ttf"))});
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Font Information"));
    EXPECT_TRUE(dialog->isModal());
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstFaces"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    // The first face is selected as soon as the dialog opens.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(text(*dialog, "txtFamily"), QStringLiteral("Alpha"));
    EXPECT_EQ(text(*dialog, "txtFile"), QStringLiteral("/f/a.ttf"));
    EXPECT_EQ(text(*dialog, "txtSize"), QStringLiteral("2,048 bytes (2 kB)"));
    EXPECT_EQ(text(*dialog, "txtLicence"), longLicence);
    auto *licence = dialog->findChild<QPlainTextEdit *>(QStringLiteral("txtLicence"));
    EXPECT_TRUE(licence->isReadOnly());
    EXPECT_GT(licence->verticalScrollBar()->maximum(), 0) << "a long licence scrolls";
    EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("lblNote"))->text().isEmpty());

    list->setCurrentRow(1);
    EXPECT_EQ(text(*dialog, "txtFamily"), QStringLiteral("Beta"));
    EXPECT_TRUE(text(*dialog, "txtLicence").isEmpty());

    // Selecting the unreadable face empties the other boxes and shows the note.
    list->setCurrentRow(2);
    EXPECT_TRUE(text(*dialog, "txtFamily").isEmpty());
    EXPECT_TRUE(text(*dialog, "txtFormat").isEmpty());
    EXPECT_EQ(text(*dialog, "txtFile"), QStringLiteral("/h/broken.ttf"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("lblNote"))->text(),
              QStringLiteral("This font cannot be read."));

    // Every field is a read-only box whose text can be selected.
    for (QLineEdit *line : dialog->findChildren<QLineEdit *>()) {
        EXPECT_TRUE(line->isReadOnly()) << line->objectName().toStdString();
        // Selecting all text in every box lets the check after the loop confirm that the File
        // box's text can actually be selected.
        line->selectAll();
    }
    for (QPlainTextEdit *lines : dialog->findChildren<QPlainTextEdit *>())
        EXPECT_TRUE(lines->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("txtFile"))->selectedText(),
              QStringLiteral("/h/broken.ttf"));
}

TEST(FrmFontInfo, CopyPutsTheSelectedFacesFieldsOnTheClipboard)
{
    auto dialog = dialogOf({face(QStringLiteral("/f/a.ttf"), QStringLiteral("Alpha"), QStringLiteral("Free")),
                            unreadable(QStringLiteral("/h/broken.ttf"))});
    // Clearing first means text left over from an earlier test cannot pass the checks.
    QApplication::clipboard()->clear();
    auto *copy = dialog->findChild<QPushButton *>(QStringLiteral("cmdCopy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), QStringLiteral("&Copy"));
    copy->click();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Family: Alpha\nStyle: Regular\n"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("\nLicence: Free\n")));
    EXPECT_TRUE(copied.endsWith(QStringLiteral("File: /f/a.ttf\nSize: 2,048 bytes (2 kB)\n")));

    // Copy always follows the current selection, here the unreadable face.
    dialog->findChild<QListWidget *>(QStringLiteral("lstFaces"))->setCurrentRow(1);
    copy->click();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("File: /h/broken.ttf\nSize: 12 bytes (12 bytes)\nThis font cannot be read.\n"));
}

TEST(FrmFontInfo, OpenFolderAsksForTheFilesFolder)
{
    auto dialog = dialogOf({face(QStringLiteral("/fonts/sub/a.ttf"), QStringLiteral("Alpha"), QString()),
                            unreadable(QStringLiteral("/h/broken.ttf"))});
    // The spy records each OpenFolder signal and its single argument.
    QSignalSpy asked(dialog.get(), &frmFontInfo::OpenFolder);
    auto *open = dialog->findChild<QPushButton *>(QStringLiteral("cmdOpenFolder"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("&Open folder"));
    open->click();
    dialog->findChild<QListWidget *>(QStringLiteral("lstFaces"))->setCurrentRow(1);
    open->click();
    ASSERT_EQ(asked.size(), 2);
    // The folder is sent with its trailing slash.
    EXPECT_EQ(asked[0][0].toString(), QStringLiteral("/fonts/sub/"));
    EXPECT_EQ(asked[1][0].toString(), QStringLiteral("/h/")) << "also for a face that cannot be read";
    // Asking for the folder leaves the dialog open.
    EXPECT_TRUE(dialog->isVisible());
}

TEST(FrmFontInfo, CloseAndEscapeClose)
{
    // Each way of closing gets its own freshly shown dialog.
    for (const bool escape : {false, true}) {
        auto dialog = dialogOf({face(QStringLiteral("/f/a.ttf"), QStringLiteral("Alpha"), QString())});
        // The dialog must be the active window for the Escape key to reach it.
        QApplication::setActiveWindow(dialog.get());
        if (escape) {
            QTest::keyClick(dialog->findChild<QListWidget *>(QStringLiteral("lstFaces")), Qt::Key_Escape);
        } else {
            auto *close = dialog->findChild<QPushButton *>(QStringLiteral("cmdClose"));
            ASSERT_NE(close, nullptr);
            EXPECT_EQ(close->text(), QStringLiteral("Close"));
            // Close is the default button.
            EXPECT_TRUE(close->isDefault());
            close->click();
        }
        EXPECT_FALSE(dialog->isVisible()) << (escape ? "Escape" : "Close");
    }
}

// The test screen (800 x 600) holds the whole dialog: nothing scrolls, every
// field shows and the buttons keep their place at the bottom.
TEST(FrmFontInfo, WhereTheScreenHasRoomEveryFieldShowsWithoutScrolling)
{
    auto dialog = dialogOf({face(QStringLiteral("/f/a.ttf"), QStringLiteral("Alpha"), QString())});
    auto *fields = dialog->findChild<QScrollArea *>(QStringLiteral("scrFields"));
    ASSERT_NE(fields, nullptr);
    EXPECT_FALSE(fields->verticalScrollBar()->isVisible());
    EXPECT_FALSE(fields->horizontalScrollBar()->isVisible());
    const QRect shown(fields->viewport()->mapTo(dialog.get(), QPoint(0, 0)), fields->viewport()->size());
    QStringList hidden;
    // The direct children of the scroll area's widget are the field rows. Any one not wholly
    // inside the viewport is collected by name, so a failure lists them.
    for (QWidget *box : fields->widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!shown.contains(QRect(box->mapTo(dialog.get(), QPoint(0, 0)), box->size())))
            hidden << box->objectName();
    }
    EXPECT_EQ(hidden.join(u' ').toStdString(), "");
    auto *close = dialog->findChild<QPushButton *>(QStringLiteral("cmdClose"));
    const double dpi = dialog->logicalDpiY();
    // At 96 dpi, 120 twips is 8 pixels of margin below Close and 7800 twips is a 520-pixel-wide
    // dialog, at 1440 twips per inch.
    EXPECT_EQ(dialog->height() - close->geometry().bottom() - 1, TwipsToPixels(120, dpi));
    // Close sits directly under the last pixel row of the fields' view.
    EXPECT_EQ(close->geometry().top(), shown.bottom() + 1);
    EXPECT_EQ(dialog->width(), TwipsToPixels(7800, dpi));
}

TEST(FrmFontInfo, WithoutFacesEveryBoxIsEmptyAndNothingCanBeCopied)
{
    // An empty face list still builds the dialog.
    auto dialog = dialogOf({});
    EXPECT_TRUE(text(*dialog, "txtFamily").isEmpty());
    // With no face selected, Copy and Open folder are disabled.
    EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("cmdCopy"))->isEnabled());
    EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("cmdOpenFolder"))->isEnabled());
}

} // namespace
} // namespace glyphor::test
