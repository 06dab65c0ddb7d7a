/*
 * Tests frmPrint, the print dialog, and frmCancel with its cleanup function. The fixture builds
 * the dialog over the real font system and style reader, a FakePrintService writing into a
 * temporary folder, and a PrintDocument on that service. The dialog reads the main window's list
 * through hooks.readInput, which calls onReadInput first and then returns the fixture's input.
 * Tests use that callback to observe the dialog mid-run or to queue a cancel, and status text
 * lands in the status member. Coverage includes layout and defaults, style pictures, the run's
 * button states, cancelling before and after the job reaches the printer, and Enter on focused
 * buttons.
 */
#include "print/frm_print.h"

#include "base/globals.h"
#include "fake_dialogs.h"
#include "fake_font_system.h"
#include "test_environment.h"
#include "fake_print_service.h"
#include "platform/font_style_reader.h"
#include "platform/font_system.h"
#include "print/frm_cancel.h"
#include "print/print_document.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace glyphor;
using glyphor::test::FakeDialogs;
using glyphor::test::FakePrintService;

namespace {

class FrmPrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        globals.AppDir = m_folder.path() + QStringLiteral("/");
        fonts = makeLinuxFontSystem();
        styleReader = makeFreeTypeStyleReader();
        printer = std::make_unique<FakePrintService>(m_folder.path());
        // The document prints through the fake service, so tests can inspect both the laid-out
        // pages and the recorded jobs.
        document = std::make_unique<PrintDocument>(*printer);
    }

    std::unique_ptr<frmPrint> makeDialog(bool anyChecked)
    {
        PrintDialogHooks hooks;
        // readInput is the point where a run has started, so onReadInput sees the running state
        // and can schedule clicks for the rest of the run.
        hooks.readInput = [this] {
            if (onReadInput)
                onReadInput();
            return input;
        };
        hooks.setStatus = [this](const QString &text) { status = text; };
        // The pointer reset does nothing here; the pointer is checked on the form's own cursor
        // instead.
        hooks.resetPointer = [] {};
        return std::make_unique<frmPrint>(
            PrintRunServices{globals, *fonts, *styleReader, dialogs, *document}, hooks, anyChecked,
            QFont(QStringLiteral("Liberation Sans")));
    }

    // The main window's list as the run reads it: these rows, all checked
    // or none, and the size box's text.
    void listRows(const QStringList &names, bool checked, const QString &size)
    {
        input.rowNames = names;
        // Every row gets the same checked flag, and listCount mirrors the number of rows.
        input.rowChecked = QList<bool>(names.size(), checked);
        input.listCount = int(names.size());
        input.sizeText = size;
    }

    template<typename T>
    static T *child(QWidget &form, const char *name)
    {
        T *found = form.findChild<T *>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value; a missing widget is reported by name and the caller gets null.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QTemporaryDir m_folder;
    Globals globals;
    std::unique_ptr<FontSystem> fonts;
    std::unique_ptr<FontStyleReader> styleReader;
    FakeDialogs dialogs;
    std::unique_ptr<FakePrintService> printer;
    std::unique_ptr<PrintDocument> document;
    PrintRunInput input;
    std::function<void()> onReadInput;
    QString status;
};

TEST_F(FrmPrintTest, OpensWithItsCaptionsAndDefaults)
{
    // Run for both values: with no checked row the "only checked" option is disabled and "all
    // listed" is selected instead.
    for (const bool anyChecked : {false, true}) {
        SCOPED_TRACE(anyChecked ? "a row checked" : "nothing checked");
        const auto form = makeDialog(anyChecked);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Print"));
        EXPECT_EQ(form->size(), QSize(377, 288));
        EXPECT_TRUE(child<QRadioButton>(*form, "optPrintStyle0")->isChecked());
        EXPECT_EQ(child<QRadioButton>(*form, "optPrintStyle0")->text(), QStringLiteral("&Character Set"));
        EXPECT_EQ(child<QRadioButton>(*form, "optPrintStyle1")->text(), QStringLiteral("&Point Sizes"));
        EXPECT_EQ(child<QRadioButton>(*form, "optPrintStyle2")->text(), QStringLiteral("&Line per Font"));
        QRadioButton *onlyChecked = child<QRadioButton>(*form, "optAllChecked0");
        QRadioButton *allListed = child<QRadioButton>(*form, "optAllChecked1");
        EXPECT_EQ(onlyChecked->isEnabled(), anyChecked);
        EXPECT_EQ(onlyChecked->isChecked(), anyChecked);
        EXPECT_EQ(allListed->isChecked(), !anyChecked);
        EXPECT_TRUE(child<QPushButton>(*form, "cmdPrint")->isDefault());
        EXPECT_EQ(child<QPushButton>(*form, "cmdCancel")->text(), QStringLiteral("Close"));
        EXPECT_EQ(child<QPushButton>(*form, "cmdPrint")->geometry(), QRect(202, 248, 80, 25));
    }
}

TEST_F(FrmPrintTest, StylePicturesShowTheirSheetsAndAClickSelectsTheStyle)
{
    const auto form = makeDialog(false);
    form->show();
    form->activateWindow();
    // Activation is needed because the click below must move the keyboard focus to the radio
    // button.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QImage pictures[3];
    for (int k = 0; k < 3; ++k) {
        QLabel *picture = child<QLabel>(*form, QStringLiteral("imgStyle%1").arg(k).toLatin1().constData());
        pictures[k] = picture->pixmap().toImage();
        EXPECT_EQ(pictures[k].size(), QSize(91, 116));
        // Ink inside the page's border: the sheet was drawn.
        int inked = 0;
        // Counts pixels darker than grey level 240 inside a 2-pixel top/bottom and 8-pixel side
        // inset, skipping the page border; more than 50 inked pixels means a sheet was drawn.
        for (int y = 2; y < pictures[k].height() - 2; ++y)
            for (int x = 8; x < pictures[k].width() - 8; ++x)
                inked += qGray(pictures[k].pixel(x, y)) < 240;
        EXPECT_GT(inked, 50);
    }
    // Neighbouring pictures differ, so each style draws its own sheet.
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], pictures[2]);

    // Clicking a picture selects its style and moves the focus to the matching radio button.
    QTest::mouseClick(child<QLabel>(*form, "imgStyle2"), Qt::LeftButton);
    EXPECT_TRUE(child<QRadioButton>(*form, "optPrintStyle2")->isChecked());
    EXPECT_EQ(form->SelectedStyle(), PrintStyle::LinePerFont);
    EXPECT_EQ(QApplication::focusWidget(), child<QRadioButton>(*form, "optPrintStyle2"));
}

TEST_F(FrmPrintTest, PrintRunsTheSheetAndTheButtonsShowTheRun)
{
    listRows({QStringLiteral("DejaVu Sans")}, true, QStringLiteral("12"));
    input.sampleText = QStringLiteral("abc");
    const auto form = makeDialog(true);
    form->show();
    QPushButton *cmdPrint = child<QPushButton>(*form, "cmdPrint");
    QPushButton *cmdCancel = child<QPushButton>(*form, "cmdCancel");
    bool runningState = false;
    onReadInput = [&] {
        // Captured at the moment the list is read, i.e. during the run: Print disabled, the second
        // button captioned "Cancel", and the busy pointer.
        runningState = !cmdPrint->isEnabled() && cmdCancel->text() == QStringLiteral("Cancel")
                       && form->cursor().shape() == Qt::BusyCursor;
    };
    // Point Sizes is chosen so the first run on the page names that style after the face: "DejaVu
    // Sans - Point Sizes".
    QTest::mouseClick(child<QRadioButton>(*form, "optPrintStyle1"), Qt::LeftButton);
    QTest::mouseClick(cmdPrint, Qt::LeftButton);
    EXPECT_TRUE(runningState);
    ASSERT_EQ(printer->jobs.size(), 1u);
    EXPECT_EQ(document->Pages().front().runs.front().text, QStringLiteral("DejaVu Sans - Point Sizes"));
    // After the run the dialog is idle again: Print enabled, "Close", the arrow pointer, still
    // open, and the status line names the written PDF.
    EXPECT_TRUE(cmdPrint->isEnabled());
    EXPECT_EQ(cmdCancel->text(), QStringLiteral("Close"));
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor) << "the default pointer again";
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(status.contains(printer->jobs[0].pdf));

    // Close closes the idle dialog.
    QTest::mouseClick(cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(FrmPrintTest, CancelDuringTheRunPrintsNothingAndTheCloseBoxDoesNotCancel)
{
    listRows({QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif")}, false, QStringLiteral("10"));
    const auto form = makeDialog(false);
    form->show();
    QPushButton *cmdCancel = child<QPushButton>(*form, "cmdCancel");
    // The click arrives while the bar is painted.
    onReadInput = [&] { QTimer::singleShot(0, cmdCancel, [&] { cmdCancel->click(); }); };
    form->findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
    EXPECT_TRUE(printer->jobs.empty());
    // A cancel before the job leaves no job, clears the shared cancel flag, and keeps the dialog
    // open.
    EXPECT_EQ(globals.CancelRequested, False);
    EXPECT_TRUE(form->isVisible());

    // Closing the window during a run does not cancel it: the job is still printed and the dialog
    // closes afterwards.
    onReadInput = [&] { QTimer::singleShot(0, form.get(), [&] { form->close(); }); };
    form->findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
    EXPECT_EQ(printer->jobs.size(), 1u);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(FrmPrintTest, CancelWhileThePrintSystemHoldsTheJobKeepsThePagesAndTheDialogAnswers)
{
    listRows({QStringLiteral("DejaVu Sans")}, true, QStringLiteral("12"));
    // A print system that does not answer within the run.
    printer->handOverTurns = 1000000;
    const auto form = makeDialog(true);
    form->show();
    QPushButton *cmdCancel = child<QPushButton>(*form, "cmdCancel");
    QString captionMeanwhile;
    QTimer clicker;
    clicker.setInterval(0);
    // Fires on every event-loop pass but acts only once a job exists, so the click falls after the
    // hand-over to the print system; it records the caption, then stops itself so it clicks only
    // once.
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (printer->jobs.empty())
            return;
        clicker.stop();
        captionMeanwhile = cmdCancel->text();
        QTest::mouseClick(cmdCancel, Qt::LeftButton);
    });
    onReadInput = [&] { clicker.start(); };
    child<QPushButton>(*form, "cmdPrint")->click();

    EXPECT_EQ(captionMeanwhile, QStringLiteral("Cancel"));
    ASSERT_EQ(printer->jobs.size(), 1u);
    // Cancelling at this stage keeps the job. The status reports where the pages were saved, no
    // dialog appears, and the buttons return to their idle state.
    EXPECT_EQ(status, QStringLiteral(" Printing was cancelled; the pages were saved in '") + printer->jobs[0].pdf
                          + QStringLiteral("'."));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(cmdCancel->text(), QStringLiteral("Close"));
    EXPECT_TRUE(child<QPushButton>(*form, "cmdPrint")->isEnabled());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(FrmPrintTest, EnterWorksTheFocusedButtonNotThePrintButton)
{
    listRows({QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif")}, false, QStringLiteral("10"));
    const auto form = makeDialog(false);
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QPushButton *cmdPrint = child<QPushButton>(*form, "cmdPrint");
    QPushButton *cmdCancel = child<QPushButton>(*form, "cmdCancel");

    // Enter on Cancel while the run paints its bar cancels the run.
    onReadInput = [&] {
        QTimer::singleShot(0, cmdCancel, [&] {
            // A failing ASSERT here only leaves the lambda, but still fails the test.
            ASSERT_EQ(QApplication::focusWidget(), cmdCancel);
            QTest::keyClick(cmdCancel, Qt::Key_Return);
        });
    };
    cmdPrint->setFocus();
    // Return on the focused Print button starts the run, and Return on the focused Cancel button
    // inside it cancels. Enter thus goes to the focused button even though Print is the default.
    QTest::keyClick(cmdPrint, Qt::Key_Return);
    EXPECT_TRUE(printer->jobs.empty());
    EXPECT_TRUE(form->isVisible());

    // Enter on Close closes the dialog and prints nothing.
    onReadInput = nullptr;
    cmdCancel->setFocus();
    // Had Enter gone to the default Print button, a job would be recorded; none is, and the dialog
    // closes.
    QTest::keyClick(cmdCancel, Qt::Key_Return);
    EXPECT_TRUE(printer->jobs.empty());
    EXPECT_FALSE(form->isVisible());
}

TEST(FrmCancel, CancelEnterAndEscapeAskToCancelAndOnlyItsUserClosesIt)
{
    QWidget mainWindow;
    mainWindow.resize(600, 400);
    mainWindow.show();
    frmCancel form(QFont(QStringLiteral("Liberation Sans")), &mainWindow);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Creating and Printing fonts"));
    EXPECT_EQ(form.size(), QSize(245, 113));
    // No close button in the title bar; the ways to ask for cancel are the button, Escape and
    // Return.
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    form.show();
    QSignalSpy cancelled(&form, &frmCancel::cancelClicked);
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    QTest::keyClick(&form, Qt::Key_Escape);
    QTest::keyClick(&form, Qt::Key_Return);
    // One signal per route, and the form stays visible, so only the code that shows it can hide
    // it.
    EXPECT_EQ(cancelled.count(), 3);
    EXPECT_TRUE(form.isVisible());
    form.SetAction(QStringLiteral("Copying"));
    EXPECT_EQ(form.Action(), QStringLiteral("Copying"));
}

TEST(FrmCancel, ClosingRemovesItsFontsAndTheForFilesAndClearsTheStatusLine)
{
    QTemporaryDir appDir;
    ASSERT_TRUE(appDir.isValid());
    // Two .for files differing in letter case, plus a .fot file that must survive.
    for (const char *name : {"a.for", "B.FOR", "keep.fot"})
        glyphor::test::writeFixture(appDir.path(), QString::fromLatin1(name), "x");
    glyphor::test::FakeFontSystem fonts;
    fonts.AddFontResource(QStringLiteral("/r/one.fot"));
    fonts.AddFontResource(QStringLiteral("/r/two.fot"));
    QStringList statuses;
    // Removes each listed font resource, broadcasts the change once, and deletes .for files
    // regardless of case. Progress is reported before each removal as done/count: with 2 resources
    // 0% then 50%, then 100%, and finally an empty string that clears the status line.
    CancelDialogCleanup(fonts, {QStringLiteral("/r/one.fot"), QStringLiteral("/r/two.fot")},
                        appDir.path() + QStringLiteral("/"),
                        [&](const QString &text) { statuses << text; }, [] {});
    EXPECT_TRUE(fonts.added.isEmpty());
    EXPECT_EQ(fonts.broadcasts, 1);
    EXPECT_EQ(QDir(appDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.fot")});
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Cleaning up...0% complete."),
                                     QStringLiteral("Cleaning up...50% complete."),
                                     QStringLiteral("Cleaning up...100% complete."), QString()}));

    // The copy command's use: nothing to remove.
    statuses.clear();
    // With no resources there is no per-item step: only 100% and the clearing empty string are
    // reported.
    CancelDialogCleanup(fonts, {}, appDir.path() + QStringLiteral("/"),
                        [&](const QString &text) { statuses << text; }, [] {});
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Cleaning up...100% complete."), QString()}));
}

} // namespace
