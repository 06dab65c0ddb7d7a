/*
 * Checks the advice text GetErrorAdvice gives for an error number, and how ReportError and
 * RunReported show it through test::FakeDialogs. Numbers with advice give a problem paragraph, an
 * empty line and a solution paragraph; other numbers give only their plain description, and
 * unknown ones share a catch-all. Every report is one MsgBox titled "Please Note" with button
 * value 64. A RuntimeError's own message is added below the advice only when it says more than the
 * standard description. RunReported runs the work; on a failure it calls the put-back step before
 * reporting and returns false.
 */
#include "base/error_advice.h"
#include "fake_dialogs.h"
#include "platform/runtime_error.h"

#include <QStringList>

#include <new>

#include <gtest/gtest.h>

using namespace glyphor;

namespace {

// Holds one error number with its advice; each paragraph is given as pieces that are joined with
// no separator.
struct AdviceCase
{
    const char *name;
    int code;
    QStringList problemPieces;
    QStringList solutionPieces;

    // The advice text as the user reads it: the pieces of a paragraph joined
    // with nothing between them, an empty line between the paragraphs.
    QString text() const
    {
        // "\r\n\r\n" ends the problem line and leaves one empty line before the solution.
        return problemPieces.join(QString()) + "\r\n\r\n" + solutionPieces.join(QString());
    }
};

// The advice texts exactly as the user is shown them.
const AdviceCase adviceCases[] = {
    AdviceCase{"OutOfMemory", 7,
               {"Problem:  Windows is out of memory.  This is caused by either too many open applications and documents or the PC is out of virtual memory ."},
               {"Solution:  Close any unnecessary applications and documents that are open or increase virtual memory by freeing some disk space, or at least ensure that some space is available."}},
    AdviceCase{"OutOfStackSpace", 28,
               {"Problem:  Windows is out of stack space."},
               {"Solution:  Try closing any unnecessary applications and documents that are open.  If this doesn't work, document the steps leading up to this error and contact the software vendor."}},
    AdviceCase{"DllCannotLoad", 48,
               {"Problem:  A necessary DLL file cannot load."},
               {"Solution:  The DLL file may be an older version that is incompatible or the DLL file may be a 32-bit trying to run from the 16-bit version of Glyphor.  Contact the software vendor to obtain updated versions of the all the DLLs used."}},
    AdviceCase{"DeviceIOError", 57,
               {"Problem:  An input or output error occurred while the program was using a device such as a printer or disk drive."},
               {"Solution:  Make sure the device is operating properly, then retry the operation."}},
    AdviceCase{"DiskFull", 61,
               {"Problem:  There is not enough room on the disk to create files."},
               {"Solution:  Move some files to another disk, or delete some files on the disk."}},
    AdviceCase{"TooManyFiles", 67,
               {"Problem:  More files have been created in the root directory ",
                "than the operating system permits or more files have been opened ",
                "than the number specified in the files= setting in the CONFIG.SYS file."},
               {"Solution:  Either save files in a subdirectory or increase the number specified in the files= ",
                "setting in your CONFIG.SYS file and restart your computer."}},
    AdviceCase{"DeviceUnavailable", 68,
               {"Problem:  The device you are trying to access (usually a removable disk or a network printer) either is not ready or does not exist."},
               {"Solution:  Check power to the device and any cables connecting your computer to the device.  If you are trying to access a removable disk, be sure that the disk is inserted and properly formatted.  If you are trying to access a printer over a network, make sure there is a logical connection between your computer and the printer, for example, a connection associating LPT1 with the network printer ID."}},
    AdviceCase{"DiskNotReady", 71,
               {"Problem:  Disk not ready.  There is either no disk in the specified drive or the drive door is open."},
               {"Solution:  Put a disk in the drive or close the drive door, and retry the operation."}},
    AdviceCase{"PathFileAccessError", 75,
               {"Problem:  The file path is not correctly formatted or an attempt was made to save a file that would replace an existing read-only file."},
               {"Solution:  Either put in a fully qualified path or change the read-only attribute for the files in the destination path."}},
    AdviceCase{"PrinterError", 482,
               {"Problem:  There is some problem that is preventing printing.  Either there isn't a printer installed from the Windows Control Panel, the printer isn't online, or the printer is jammed or out of paper."},
               {"Solution:  Either open the Control Panel, double-click the Printers icon, and choose Add to install a printer, physically switch the printer online, or physically correct the printer problem."}},
};

} // namespace

class ErrorAdviceTest : public ::testing::TestWithParam<AdviceCase>
{
};

TEST_P(ErrorAdviceTest, GivesProblemEmptyLineAndSolution)
{
    // GetErrorAdvice takes a 16-bit number, so the int code is narrowed here; every code in the
    // table fits.
    EXPECT_EQ(GetErrorAdvice(static_cast<std::int16_t>(GetParam().code)), GetParam().text());
}

TEST_P(ErrorAdviceTest, ReportShowsTheAdviceInOnePleaseNoteBox)
{
    test::FakeDialogs dialogs;
    // ReportError is given the plain int, the same number the advice was looked up with.
    ReportError(dialogs, GetParam().code);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, QString("MsgBox"));
    EXPECT_EQ(dialogs.shown[0].title, QString("Please Note"));
    EXPECT_EQ(dialogs.shown[0].buttons, 64);
    EXPECT_EQ(dialogs.shown[0].prompt, GetParam().text());
}

INSTANTIATE_TEST_SUITE_P(Codes, ErrorAdviceTest, ::testing::ValuesIn(adviceCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ErrorAdviceJoinTest, TooManyFilesPiecesMeetWithoutExtraBlanks)
{
    // In the table, 67 is the one code whose paragraphs come in several pieces. The expected texts
    // show that each piece's own trailing blank is the only space where two pieces meet, and that
    // the problem text ends right before the empty line.
    const QString advice = GetErrorAdvice(67);
    EXPECT_TRUE(advice.startsWith("Problem:  More files have been created in the root directory "
                                  "than the operating system permits or more files have been "
                                  "opened than the number specified"));
    EXPECT_TRUE(advice.contains("CONFIG.SYS file.\r\n\r\nSolution:  Either save files"));
    EXPECT_TRUE(advice.endsWith("the files= setting in your CONFIG.SYS file and restart your "
                                "computer."));
    EXPECT_FALSE(advice.contains("  than")) << "no blank is added where the pieces meet";
    EXPECT_FALSE(advice.contains("files=  setting"));
}

struct PlainCase
{
    const char *name;
    int code;
    QString description;
};

class PlainDescriptionTest : public ::testing::TestWithParam<PlainCase>
{
};

TEST_P(PlainDescriptionTest, CodesWithoutAdviceGiveOnlyTheDescription)
{
    // A code without advice yields its description alone, with no empty line or solution, both
    // from GetErrorAdvice and in the shown box.
    EXPECT_EQ(GetErrorAdvice(static_cast<std::int16_t>(GetParam().code)), GetParam().description);

    test::FakeDialogs dialogs;
    ReportError(dialogs, GetParam().code);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].prompt, GetParam().description);
    EXPECT_EQ(dialogs.shown[0].title, QString("Please Note"));
    EXPECT_EQ(dialogs.shown[0].buttons, 64);
}

// Unknown numbers, 0 and negatives all fall back to the same catch-all description.
INSTANTIATE_TEST_SUITE_P(
    Codes, PlainDescriptionTest,
    ::testing::Values(PlainCase{"FileNotFound", 53, "File not found"},
                      PlainCase{"SubscriptOutOfRange", 9, "Subscript out of range"},
                      PlainCase{"PermissionDenied", 70, "Permission denied"},
                      PlainCase{"PathNotFound", 76, "Path not found"},
                      PlainCase{"TypeMismatch", 13, "Type mismatch"},
                      PlainCase{"UnknownNumber", 1234, "Application-defined or object-defined error"},
                      PlainCase{"Zero", 0, "Application-defined or object-defined error"},
                      PlainCase{"Negative", -5, "Application-defined or object-defined error"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReportErrorTest, NumberBeyondSixteenBitsIsNotTakenForAnother)
{
    // 65597 would read as 61 (disk full) if only its low 16 bits were used.
    test::FakeDialogs dialogs;
    // 65536 + 61 is 65597, whose low 16 bits are 61, so the report must use the full int and fall
    // back to the catch-all text.
    ReportError(dialogs, 65536 + 61);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].prompt, QString("Application-defined or object-defined error"));
    EXPECT_EQ(dialogs.shown[0].title, QString("Please Note"));
    EXPECT_EQ(dialogs.shown[0].buttons, 64);
}

TEST(ReportErrorTest, RuntimeErrorWithAdviceShowsTheAdvice)
{
    test::FakeDialogs dialogs;
    // Only the start of the prompt is checked here: for code 75 the advice comes first, whatever
    // the error's message says.
    ReportError(dialogs, RuntimeError(75, "Path/File access error: /x cannot be created"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].prompt.startsWith("Problem:  The file path is not correctly "
                                                   "formatted"));
}

TEST(ReportErrorTest, AnErrorThatNamesItsCauseShowsItBelowTheAdvice)
{
    test::FakeDialogs dialogs;
    const QString cause = "The settings file /home/u/.config/Glyphor/Glyphor.ini cannot be read";
    ReportError(dialogs, RuntimeError(75, cause));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // A cause that says more than the standard description goes after the advice, separated by an
    // empty line.
    EXPECT_EQ(dialogs.shown[0].prompt, GetErrorAdvice(75) + "\r\n\r\n" + cause);

    dialogs.clear();
    // Built from the number alone, the error carries only its standard description, which adds
    // nothing, so the prompt is the advice alone.
    ReportError(dialogs, RuntimeError(61));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].prompt, GetErrorAdvice(61)) << "a standard description adds nothing";
}

TEST(ReportErrorTest, RuntimeErrorWithoutAdviceShowsItsDescription)
{
    test::FakeDialogs dialogs;
    // 53 has no advice, so the prompt is just its description.
    ReportError(dialogs, RuntimeError(53));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].prompt, QString("File not found"));
}

TEST(RunReportedTest, PutsBackBeforeTheReportAndOnlyOnAFailure)
{
    test::FakeDialogs dialogs;
    QStringList order;
    // order records the work, the put-back and the report in the sequence they happen; onShow runs
    // as each dialog is shown.
    dialogs.onShow = [&](const test::FakeDialogs::Shown &) { order.append("report"); };
    const auto putBack = [&] { order.append("put back"); };

    EXPECT_TRUE(RunReported(dialogs, [&] { order.append("work"); }, putBack));
    EXPECT_EQ(order, QStringList{"work"});

    order.clear();
    // When the work throws a RuntimeError, putBack runs before the report and RunReported returns
    // false.
    EXPECT_FALSE(RunReported(dialogs, [] { throw RuntimeError(61); }, putBack));
    EXPECT_EQ(order, (QStringList{"put back", "report"}));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, QString("Please Note"));
    EXPECT_EQ(dialogs.shown[0].prompt, GetErrorAdvice(61));

    dialogs.clear();
    // A thrown std::bad_alloc is reported as error 7, with its out-of-memory advice.
    EXPECT_FALSE(RunReported(dialogs, [] { throw std::bad_alloc(); }, [] {}));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].prompt, GetErrorAdvice(7)) << "running out of memory is error 7";
}
