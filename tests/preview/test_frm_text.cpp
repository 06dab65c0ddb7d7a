/*
 * Drives the sample-text dialog through its widgets as a user would, on top of the ListDialogTest
 * fixture, which opens the dialog, records the messages shown and reads files from the program
 * folder. text.txt holds one record per line: a quoted title, a comma and a quoted text, ending in
 * CRLF. Tests write that file, open the dialog, act through clicks and keys, then check the file's
 * bytes, the sorted title list, button states, focus and messages. Closing hands the titles over
 * through the closing signal, which QSignalSpy captures.
 */
#include "full_file_system.h"
#include "list_dialog_test.h"
#include "preview/frm_text.h"
#include "test_environment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace glyphor::test {
namespace {

class FrmTextTest : public ListDialogTest<frmText>
{
protected:
    // textFile builds the path from m_globals.AppDir, while writeTextFile writes into m_dir and
    // textFileBytes reads back through the fixture's appFileBytes.
    QString textFile() const { return m_globals.AppDir + "text.txt"; }
    void writeTextFile(const QByteArray &bytes) const
    {
        writeFixture(m_dir.path(), "text.txt", bytes);
    }
    QByteArray textFileBytes() const { return appFileBytes("text.txt"); }

    // Builds records 'Title NNN' / 'Text NNN', with the number padded to three digits so text
    // order equals number order; for count 3 the file holds 003, then 002, then 001.
    static QByteArray numberedRecords(int count)
    {
        QByteArray bytes;
        // File order runs backwards, so the sorted list shows that it sorts.
        for (int i = count; i >= 1; --i) {
            const QByteArray n = QByteArray::number(i).rightJustified(3, '0');
            bytes += "\"Title " + n + "\",\"Text " + n + "\"\r\n";
        }
        return bytes;
    }

    // The widgets are found by object name, so renaming one in the dialog makes these helpers
    // return null.
    static QLineEdit *txtDesc(frmText &d) { return d.findChild<QLineEdit *>("txtDesc"); }
    static QPlainTextEdit *txtURL(frmText &d) { return d.findChild<QPlainTextEdit *>("txtURL"); }
    static QListWidget *lstDesc(frmText &d) { return d.findChild<QListWidget *>("lstDesc"); }

    static void typeTitle(frmText &d, const QString &text)
    {
        // Clicking first gives the box focus, so keyClicks goes through the same handlers as real
        // typing.
        QTest::mouseClick(txtDesc(d), Qt::LeftButton);
        QTest::keyClicks(txtDesc(d), text);
    }
    static void typeText(frmText &d, const QString &text)
    {
        // A QPlainTextEdit takes mouse input on its viewport, so the click is sent there.
        QTest::mouseClick(txtURL(d)->viewport(), Qt::LeftButton);
        QTest::keyClicks(txtURL(d), text);
    }
    static void clickEntry(frmText &d, const QString &title)
    {
        ListDialogTest::clickEntry(lstDesc(d), title);
    }
    // ListTitles returns the titles in list order, the order the user sees.
    static QStringList listed(frmText &d) { return d.ListTitles(); }
};

TEST_F(FrmTextTest, LayoutCaptionsAndStartState)
{
    auto d = open();
    // All the rectangles below are pixel places at 96 dpi; at another setting the test stops here
    // rather than reporting every place as wrong.
    ASSERT_EQ(d->logicalDpiX(), 96) << "pixel places below assume 96 dpi";
    EXPECT_EQ(d->windowTitle(), "Sample Text");
    EXPECT_EQ(d->size(), QSize(310, 327));
    // Equal minimum and maximum sizes make the dialog fixed-size, and it has no minimize or
    // maximize button.
    EXPECT_EQ(d->minimumSize(), d->maximumSize());
    EXPECT_FALSE(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    EXPECT_EQ(txtDesc(*d)->geometry(), QRect(92, 12, 207, 19));
    ASSERT_NE(txtURL(*d), nullptr);
    EXPECT_EQ(txtURL(*d)->geometry(), QRect(92, 34, 207, 125));
    EXPECT_EQ(txtURL(*d)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(lstDesc(*d)->geometry(), QRect(92, 164, 209, 121));
    EXPECT_EQ(button(*d, "cmdAdd")->geometry(), QRect(44, 294, 80, 25));
    EXPECT_EQ(button(*d, "cmdRemove")->geometry(), QRect(134, 294, 80, 25));
    EXPECT_EQ(button(*d, "cmdClose")->geometry(), QRect(222, 294, 80, 25));
    EXPECT_EQ(button(*d, "cmdAdd")->text(), "&Add");
    EXPECT_EQ(button(*d, "cmdRemove")->text(), "&Remove");
    EXPECT_EQ(button(*d, "cmdClose")->text(), "Close");
    EXPECT_FALSE(button(*d, "cmdAdd")->isEnabled());
    EXPECT_FALSE(button(*d, "cmdRemove")->isEnabled());
    EXPECT_TRUE(button(*d, "cmdClose")->isEnabled());

    const struct
    {
        const char *name;
        const char *caption;
        int top;
        QWidget *buddy;
    } labels[] = {{"Label1_2", "&Title:", 14, txtDesc(*d)},
                  {"Label1_1", "Sample &Text:", 36, txtURL(*d)},
                  {"Label1_0", "&Existing Titles:", 166, lstDesc(*d)}};
    // Each label sits left of its box, ends at or before x 92 where the boxes start, is
    // right-aligned and has its box as buddy, so its '&' letter moves focus there.
    for (const auto &expected : labels) {
        const auto *label = d->findChild<QLabel *>(expected.name);
        ASSERT_NE(label, nullptr) << expected.name;
        EXPECT_EQ(label->text(), expected.caption);
        EXPECT_EQ(label->y(), expected.top) << expected.name;
        EXPECT_LE(label->geometry().right(), 92) << expected.name;
        EXPECT_TRUE(label->alignment() & Qt::AlignRight) << expected.name;
        EXPECT_EQ(label->buddy(), expected.buddy) << expected.name;
    }
    // Focus starts in the title box.
    EXPECT_EQ(QApplication::focusWidget(), txtDesc(*d));
}

TEST_F(FrmTextTest, PlacedAboveTheCentreOfTheMainWindow)
{
    auto d = open();
    const QRect main = m_main.frameGeometry();
    const QSize size = d->frameGeometry().size();
    // The dialog is centred horizontally on the main window. Vertically, the free space is scaled
    // by 0.85 before halving, which places it a little above centre. With a 600-pixel main window
    // and a 350-pixel dialog, the offset is 250 × 0.85 / 2 = 106.25, cut to 106, against 125 for
    // true centre.
    EXPECT_EQ(d->pos().x(), main.left() + (main.width() - size.width()) / 2);
    EXPECT_EQ(d->pos().y(), main.top() + static_cast<int>((main.height() - size.height()) * 0.85 / 2));
}

TEST_F(FrmTextTest, ListsTitlesSortedIgnoringCase)
{
    writeTextFile("\"banana\",\"b\"\r\n\"Cherry\",\"c\"\r\n\"apple pie\",\"p\"\r\n\"Apple\",\"a\"\r\n");
    auto d = open();
    // Sorting ignores case: 'Apple' and 'apple pie' come before 'banana', and 'Cherry' comes last
    // despite its capital; loading shows no message.
    EXPECT_EQ(listed(*d), (QStringList{"Apple", "apple pie", "banana", "Cherry"}));
    EXPECT_TRUE(m_dialogs.shown.empty());
}

TEST_F(FrmTextTest, MissingFileLeavesTheListEmpty)
{
    auto d = open();
    EXPECT_TRUE(listed(*d).isEmpty());
    EXPECT_TRUE(m_dialogs.shown.empty());
    // Opening without a file must not create one.
    EXPECT_FALSE(QFile::exists(textFile()));
}

TEST_F(FrmTextTest, FileOf260RecordsLists250AndReportsError9)
{
    // The file lists 260 down to 001. Only the first 250 records in file order are loaded, 260
    // down to 011. Sorted, they run from 'Title 011' to 'Title 260', and a single 'Subscript out
    // of range' note reports the overflow.
    writeTextFile(numberedRecords(260));
    auto d = open();
    const auto notes = m_dialogs.messages("Please Note");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes.front().prompt.contains("Subscript out of range")) << notes.front().prompt.toStdString();
    const QStringList titles = listed(*d);
    ASSERT_EQ(titles.size(), 250);
    EXPECT_EQ(titles.front(), "Title 011");
    EXPECT_EQ(titles.back(), "Title 260");

    QSignalSpy closing(d.get(), &frmText::closing);
    // Escape closes the dialog, and the closing signal carries exactly the 250 titles shown.
    QTest::keyClick(d.get(), Qt::Key_Escape);
    ASSERT_EQ(closing.size(), 1);
    EXPECT_EQ(closing.front().front().toStringList(), titles);
}

TEST_F(FrmTextTest, RemoveKeepsTheRecordsBeyondTheListLimit)
{
    writeTextFile(numberedRecords(260));
    auto d = open();
    clickEntry(*d, "Title 100");
    QTest::mouseClick(button(*d, "cmdRemove"), Qt::LeftButton);
    // The expected file is the full 260-record file minus one line, so records 010 to 001, which
    // were never loaded into the list, must still be written back.
    QByteArray expected = numberedRecords(260);
    expected.replace("\"Title 100\",\"Text 100\"\r\n", "");
    EXPECT_EQ(textFileBytes(), expected);
}

// A hand-made record far longer than the text box holds is shown cut to
// the box's limit, wrapped anywhere, without holding the dialog up.
TEST_F(FrmTextTest, AnOverlongTextIsShownCutToTheBoxLimit)
{
    const QByteArray longText(100000, 'w');
    writeTextFile("\"Long\",\"" + longText + "\"\r\n");
    auto d = open();
    clickEntry(*d, "Long");
    // Only the first 65535 characters of the 100000-character text reach the box; wrapping
    // anywhere lets one unbroken word wrap at all.
    EXPECT_EQ(txtURL(*d)->toPlainText(), QString::fromLatin1(longText.left(65535)));
    EXPECT_EQ(txtURL(*d)->wordWrapMode(), QTextOption::WrapAnywhere);
}

TEST_F(FrmTextTest, AddWritesTheTypedRecordAndClearsTheBoxes)
{
    auto d = open();
    typeTitle(*d, " My text");
    typeText(*d, "Hello, world ");
    ASSERT_TRUE(button(*d, "cmdAdd")->isEnabled());
    QTest::mouseClick(button(*d, "cmdAdd"), Qt::LeftButton);

    // Leading and trailing spaces are written as typed: Add does not trim what it saves.
    EXPECT_EQ(textFileBytes(), QByteArray("\" My text\",\"Hello, world \"\r\n"));
    EXPECT_EQ(listed(*d), QStringList{" My text"});
    // After a successful Add both boxes are empty, focus is back in the title box and Add stays
    // disabled until both boxes are filled again.
    EXPECT_TRUE(txtDesc(*d)->text().isEmpty());
    EXPECT_TRUE(txtURL(*d)->toPlainText().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), txtDesc(*d));
    EXPECT_FALSE(button(*d, "cmdAdd")->isEnabled());
}

TEST_F(FrmTextTest, AddAppendsAfterTheExistingRecords)
{
    writeTextFile("\"b\",\"2\"\r\n");
    auto d = open();
    typeTitle(*d, "a");
    typeText(*d, "1");
    QTest::mouseClick(button(*d, "cmdAdd"), Qt::LeftButton);
    // The new record is appended after the existing ones, while the list shows all titles sorted.
    EXPECT_EQ(textFileBytes(), QByteArray("\"b\",\"2\"\r\n\"a\",\"1\"\r\n"));
    EXPECT_EQ(listed(*d), (QStringList{"a", "b"}));
}

// One row for Add's enabling rule: the title and text to type, and whether Add should then be
// enabled.
struct AddCase
{
    const char *name;
    QString title;
    QString text;
    bool enabled;
};

class AddEnabling : public FrmTextTest, public ::testing::WithParamInterface<AddCase>
{
};

TEST_P(AddEnabling, FollowsTitleAndText)
{
    // The existing 'Greeting' record lets the rows test the duplicate-title rule.
    writeTextFile("\"Greeting\",\"Hello\"\r\n");
    auto d = open();
    typeTitle(*d, GetParam().title);
    typeText(*d, GetParam().text);
    EXPECT_EQ(button(*d, "cmdAdd")->isEnabled(), GetParam().enabled);
}

// Add needs a title that is not already listed and a text that is not blank. 'GREETING' and '
// Greeting  ' match the existing title once case and surrounding spaces are ignored, so they
// disable Add, as does a blank title or text. 'Greetings' is a different whole title, so it is
// allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddEnabling,
    ::testing::Values(AddCase{"NewTitle", "Farewell", "Bye", true},
                      AddCase{"SameTitleOtherCase", "GREETING", "Bye", false},
                      AddCase{"SameTitleWithBlanks", "  Greeting  ", "Bye", false},
                      AddCase{"BlankTitle", "   ", "Bye", false},
                      AddCase{"BlankText", "Farewell", "   ", false},
                      AddCase{"EmptyText", "Farewell", "", false},
                      AddCase{"TitleContainingAnExistingOne", "Greetings", "Bye", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FrmTextTest, OnlySpacesCountAsBlankForAdd)
{
    writeTextFile("\"Greeting\",\"Hello\"\r\n");
    auto d = open();
    struct Case
    {
        QString title;
        QString text;
        bool enabled;
    };
    // Only spaces count as blank: a tab or a line break makes a box non-blank, so Add is enabled,
    // while boxes of spaces alone keep it disabled. The values are set directly rather than typed,
    // so the boxes' key handling plays no part.
    for (const Case &c : {Case{"\t", "Bye", true}, Case{"Farewell", "\n\n", true},
                          Case{"Farewell", "\t", true}, Case{" \t ", " \r\n ", true},
                          Case{"  ", "Bye", false}, Case{"Farewell", "   ", false}}) {
        txtDesc(*d)->setText(c.title);
        txtURL(*d)->setPlainText(c.text);
        EXPECT_EQ(button(*d, "cmdAdd")->isEnabled(), c.enabled)
            << c.title.toStdString() << " | " << c.text.toStdString();
    }
}

TEST_F(FrmTextTest, EnterInTheTitleBoxDoesNotAdd)
{
    auto d = open();
    typeText(*d, "Bye");
    typeTitle(*d, "Farewell");
    ASSERT_TRUE(button(*d, "cmdAdd")->isEnabled());
    // Return in the title box must not press Add, because Add is not the default button while that
    // box has focus; no file is written.
    QTest::keyClick(txtDesc(*d), Qt::Key_Return);
    EXPECT_FALSE(QFile::exists(textFile()));
    EXPECT_FALSE(button(*d, "cmdAdd")->isDefault());
}

TEST_F(FrmTextTest, EnterInTheTextBoxAddsAndCtrlEnterTypesALineBreak)
{
    auto d = open();
    typeTitle(*d, "Poem");
    typeText(*d, "one");
    // With the text box focused, Add becomes the default button.
    EXPECT_TRUE(button(*d, "cmdAdd")->isDefault());
    // Ctrl+Return, and Ctrl with the keypad Enter, insert a line break instead of adding, so
    // nothing is written yet.
    QTest::keyClick(txtURL(*d), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(txtURL(*d), "two");
    QTest::keyClick(txtURL(*d), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    QTest::keyClicks(txtURL(*d), "three");
    EXPECT_FALSE(QFile::exists(textFile()));
    EXPECT_EQ(txtURL(*d)->toPlainText(), "one\ntwo\nthree");

    QTest::keyClick(txtURL(*d), Qt::Key_Return);
    // A plain Return presses Add; line breaks inside the text are stored as CRLF within the
    // quotes, and the record still ends with its own CRLF.
    EXPECT_EQ(textFileBytes(), QByteArray("\"Poem\",\"one\r\ntwo\r\nthree\"\r\n"));
    EXPECT_FALSE(button(*d, "cmdAdd")->isDefault());

    // Selecting the saved entry shows the text with plain line breaks again, enables Remove and
    // leaves Add disabled because the title now exists.
    clickEntry(*d, "Poem");
    EXPECT_EQ(txtDesc(*d)->text(), "Poem");
    EXPECT_EQ(txtURL(*d)->toPlainText(), "one\ntwo\nthree");
    EXPECT_TRUE(button(*d, "cmdRemove")->isEnabled());
    EXPECT_FALSE(button(*d, "cmdAdd")->isEnabled());
}

// Each pair puts a double quote in either the title or the text; the double quote is the character
// that encloses fields in the file.
class DoubleQuoteRefused : public FrmTextTest,
                           public ::testing::WithParamInterface<std::pair<QString, QString>>
{
};

TEST_P(DoubleQuoteRefused, ShowsAMessageAndWritesNothing)
{
    const QByteArray before = "\"Greeting\",\"Hello\"\r\n";
    writeTextFile(before);
    auto d = open();
    typeTitle(*d, GetParam().first);
    typeText(*d, GetParam().second);
    QTest::mouseClick(button(*d, "cmdAdd"), Qt::LeftButton);

    const auto notes = m_dialogs.messages("Please Note");
    ASSERT_EQ(notes.size(), 1u);
    // Add is refused with one note naming the double quote; the file keeps its bytes and both
    // boxes keep what was typed.
    EXPECT_TRUE(notes.front().prompt.contains("double quote"));
    EXPECT_EQ(textFileBytes(), before);
    EXPECT_EQ(txtDesc(*d)->text(), GetParam().first);
    EXPECT_EQ(txtURL(*d)->toPlainText(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Fields, DoubleQuoteRefused,
                         ::testing::Values(std::pair<QString, QString>{"Say \"hi\"", "text"},
                                           std::pair<QString, QString>{"Quote", "He said \"no\", twice"}));

TEST_F(FrmTextTest, AddThatCannotWriteReportsAndKeepsTheTypedText)
{
    // A folder named text.txt stands where the file should be, so writing the record fails.
    QDir(m_dir.path()).mkdir("text.txt");
    auto d = open();
    typeTitle(*d, "Title");
    typeText(*d, "Text");
    QTest::mouseClick(button(*d, "cmdAdd"), Qt::LeftButton);
    // One note reports the failure, and the typed text stays in the boxes.
    EXPECT_EQ(m_dialogs.messages("Please Note").size(), 1u);
    EXPECT_EQ(txtDesc(*d)->text(), "Title");
    EXPECT_EQ(txtURL(*d)->toPlainText(), "Text");
}

TEST_F(FrmTextTest, SelectingAnEntryShowsTheFirstRecordOfItsTitle)
{
    writeTextFile("\"A\",\"1\"\r\n\"Dup\",\"first\"\r\n\"B\",\"2\"\r\n\"Dup\",\"second\"\r\n\"C\",\"3\"\r\n");
    auto d = open();
    EXPECT_EQ(listed(*d), (QStringList{"A", "B", "C", "Dup", "Dup"}));
    clickEntry(*d, "Dup");
    EXPECT_EQ(txtDesc(*d)->text(), "Dup");
    // Two records share the title 'Dup'; both are listed, and selecting the entry shows the first
    // of them in file order.
    EXPECT_EQ(txtURL(*d)->toPlainText(), "first");
    EXPECT_TRUE(button(*d, "cmdRemove")->isEnabled());
}

TEST_F(FrmTextTest, RemoveDropsEveryRecordOfTheTitleAndKeepsTheOthersInOrder)
{
    writeTextFile("\"C\",\"3\"\r\n\"Dup\",\"first\"\r\n\"A\",\"1\"\r\n\"Dup\",\"second\"\r\n\"B\",\"2\"\r\n");
    auto d = open();
    clickEntry(*d, "Dup");
    QTest::mouseClick(button(*d, "cmdRemove"), Qt::LeftButton);

    // Every 'Dup' record goes and the others keep their file order; no tmp.txt is left beside
    // text.txt after the rewrite.
    EXPECT_EQ(textFileBytes(), QByteArray("\"C\",\"3\"\r\n\"A\",\"1\"\r\n\"B\",\"2\"\r\n"));
    EXPECT_FALSE(QFile::exists(m_globals.AppDir + "tmp.txt"));
    EXPECT_EQ(listed(*d), (QStringList{"A", "B", "C"}));
    // The first entry is selected and shown again.
    EXPECT_EQ(lstDesc(*d)->currentRow(), 0);
    EXPECT_EQ(txtDesc(*d)->text(), "A");
    EXPECT_EQ(txtURL(*d)->toPlainText(), "1");
    EXPECT_TRUE(button(*d, "cmdRemove")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), lstDesc(*d));
    // The cursor is back to the arrow once the rewrite has finished.
    EXPECT_EQ(d->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(m_dialogs.shown.empty());
}

TEST_F(FrmTextTest, RemovingTheOnlyEntryLeavesAnEmptyFileAndList)
{
    writeTextFile("\"Only\",\"one\"\r\n");
    auto d = open();
    clickEntry(*d, "Only");
    QTest::mouseClick(button(*d, "cmdRemove"), Qt::LeftButton);

    // Removing the last record leaves text.txt present and empty rather than deleting it; with
    // nothing to select, Remove is disabled and focus returns to the title box.
    ASSERT_TRUE(QFile::exists(textFile()));
    EXPECT_EQ(textFileBytes(), QByteArray());
    EXPECT_TRUE(listed(*d).isEmpty());
    EXPECT_FALSE(button(*d, "cmdRemove")->isEnabled());
    EXPECT_TRUE(txtDesc(*d)->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), txtDesc(*d));

    QSignalSpy closing(d.get(), &frmText::closing);
    QTest::mouseClick(button(*d, "cmdClose"), Qt::LeftButton);
    ASSERT_EQ(closing.size(), 1);
    // Closing then hands over an empty title list.
    EXPECT_TRUE(closing.front().front().toStringList().isEmpty());
}

TEST_F(FrmTextTest, RemovingBothEntriesOfAnOnlyTitleEmptiesTheList)
{
    writeTextFile("\"Dup\",\"first\"\r\n\"Dup\",\"second\"\r\n");
    auto d = open();
    clickEntry(*d, "Dup");
    QTest::mouseClick(button(*d, "cmdRemove"), Qt::LeftButton);
    // Both records of the only title are removed, so the file ends up empty.
    EXPECT_EQ(textFileBytes(), QByteArray());
    EXPECT_TRUE(listed(*d).isEmpty());
}

TEST_F(FrmTextTest, RemoveThatCannotReplaceTheFileKeepsIt)
{
    const QByteArray before = "\"A\",\"1\"\r\n\"B\",\"2\"\r\n";
    writeTextFile(before);
    // A folder in the way of the scratch file makes the rewrite fail, even for root.
    QDir(m_dir.path()).mkpath("tmp.txt/inside");
    auto d = open();
    clickEntry(*d, "B");
    QTest::mouseClick(button(*d, "cmdRemove"), Qt::LeftButton);

    // The failed rewrite leaves the original bytes, shows one note, keeps both titles listed and
    // restores the arrow cursor.
    EXPECT_EQ(textFileBytes(), before);
    EXPECT_EQ(m_dialogs.messages("Please Note").size(), 1u);
    EXPECT_EQ(listed(*d), (QStringList{"A", "B"}));
    EXPECT_EQ(d->cursor().shape(), Qt::ArrowCursor);
}

// On a full disk neither Add nor Remove may cost the user a record: each
// says the disk is full and text.txt keeps what it held.
TEST_F(FrmTextTest, FullDiskReportsDiskFullAndKeepsEveryRecord)
{
    FullFileSystem disk;
    // The test runs only where FullFileSystem could mount its volume; AppDir is pointed at it,
    // text.txt is written there, and the volume is then filled so later writes fail for lack of
    // room.
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    m_globals.AppDir = disk.path() + QLatin1Char('/');
    const QByteArray before = "\"A\",\"1\"\r\n\"B\",\"2\"\r\n";
    writeFixture(disk.path(), "text.txt", before);
    ASSERT_TRUE(disk.fill());
    auto d = open();

    typeTitle(*d, "C");
    typeText(*d, "3");
    QTest::mouseClick(button(*d, "cmdAdd"), Qt::LeftButton);
    clickEntry(*d, "B");
    QTest::mouseClick(button(*d, "cmdRemove"), Qt::LeftButton);

    const auto notes = m_dialogs.messages("Please Note");
    // Two notes, one from Add and one from Remove, each beginning with the disk-full text.
    ASSERT_EQ(notes.size(), 2u);
    for (const auto &note : notes)
        EXPECT_TRUE(note.prompt.startsWith("Problem:  There is not enough room on the disk"))
            << note.prompt.toStdString();
    EXPECT_EQ(textFileBytes(), before);
    // Neither operation may lose a record: the file and the list still hold only A and B.
    EXPECT_EQ(listed(*d), (QStringList{"A", "B"}));
}

TEST_F(FrmTextTest, MissingClosingQuoteLoadsAndSurvivesARemove)
{
    // The last record has no closing quote and no final CRLF; its text runs to the end of the
    // file, taking the embedded line break with it.
    writeTextFile("\"A\",\"1\"\r\n\"B\",\"two\r\nlines");
    auto d = open();
    EXPECT_EQ(listed(*d), (QStringList{"A", "B"}));
    EXPECT_TRUE(m_dialogs.shown.empty());
    clickEntry(*d, "B");
    EXPECT_EQ(txtURL(*d)->toPlainText(), "two\nlines");
    clickEntry(*d, "A");
    QTest::mouseClick(button(*d, "cmdRemove"), Qt::LeftButton);
    // Rewriting after the remove closes the quote and adds the CRLF, so the record reads back
    // whole.
    EXPECT_EQ(textFileBytes(), QByteArray("\"B\",\"two\r\nlines\"\r\n"));
}

TEST_F(FrmTextTest, Windows1252FileLoadsAndRemoveKeepsTheOtherRecordsBytes)
{
    // The file's bytes are not UTF-8; loading reads them as Windows-1252, so title and text appear
    // as the characters the test expects.
    writeTextFile("\"Caf\xe9\",\"\x93quoted\x94\"\r\n\"Other\",\"x\"\r\n");
    auto d = open();
    EXPECT_EQ(listed(*d), (QStringList{QString::fromUtf8("Caf\u00e9"), "Other"}));
    clickEntry(*d, QString::fromUtf8("Caf\u00e9"));
    EXPECT_EQ(txtURL(*d)->toPlainText(), QString::fromUtf8("\u201cquoted\u201d"));
    clickEntry(*d, "Other");
    QTest::mouseClick(button(*d, "cmdRemove"), Qt::LeftButton);
    // Removing the other record writes the remaining one back in its original bytes, not
    // re-encoded.
    EXPECT_EQ(textFileBytes(), QByteArray("\"Caf\xe9\",\"\x93quoted\x94\"\r\n"));
}

// The three ways a user closes the dialog: the Close button, Escape, or the window's close box,
// simulated here by close().
enum class CloseBy { CloseButton, Escape, CloseBox };

class ClosePaths : public FrmTextTest, public ::testing::WithParamInterface<CloseBy>
{
};

TEST_P(ClosePaths, EndTheDialogAndHandOverTheSortedTitlesOnce)
{
    writeTextFile("\"b\",\"2\"\r\n\"A\",\"1\"\r\n");
    auto d = open();
    QSignalSpy closing(d.get(), &frmText::closing);
    switch (GetParam()) {
    case CloseBy::CloseButton:
        QTest::mouseClick(button(*d, "cmdClose"), Qt::LeftButton);
        break;
    case CloseBy::Escape:
        // Escape is sent to whichever widget holds focus, as a real key press would be.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        break;
    case CloseBy::CloseBox:
        d->close();
        break;
    }
    // Every way hides the dialog and emits closing once, with the titles sorted; ListTitles still
    // answers after the close.
    EXPECT_FALSE(d->isVisible());
    ASSERT_EQ(closing.size(), 1);
    EXPECT_EQ(closing.front().front().toStringList(), (QStringList{"A", "b"}));
    EXPECT_EQ(d->ListTitles(), (QStringList{"A", "b"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosePaths,
                         ::testing::Values(CloseBy::CloseButton, CloseBy::Escape, CloseBy::CloseBox),
                         [](const auto &info) {
                             switch (info.param) {
                             case CloseBy::CloseButton:
                                 return std::string("CloseButton");
                             case CloseBy::Escape:
                                 return std::string("Escape");
                             case CloseBy::CloseBox:
                                 return std::string("CloseBox");
                             }
                             // Not reached for the three listed values; it keeps every path
                             // returning a string.
                             return std::string();
                         });

} // namespace
} // namespace glyphor::test
