/*
 * Turns run-time error numbers into advice a user can act on and shows it. GetErrorAdvice looks
 * the number up in a fixed table of problem and solution paragraphs and otherwise falls back to
 * the standard description. ReportError takes an int or a RuntimeError, narrows the number to 16
 * bits, and compares the result with ErrorDescription to tell whether advice was found and whether
 * the error's own description adds anything. RunReported joins Trapped to ReportError: the work
 * runs, and on a failure putBack runs before the report, which goes out through Dialogs::MsgBox.
 */
#include "base/error_advice.h"

#include "base/error_trap.h"
#include "platform/dialogs.h"
#include "platform/runtime_error.h"

#include <limits>

namespace glyphor {

namespace {

// One table row: code is compared with the error number, and problem and solution are Latin-1
// texts joined with a blank line between them.
struct Advice
{
    std::int16_t code;
    const char *problem;
    const char *solution;
};

// The pieces of the longer paragraphs are joined with nothing between them.
const Advice adviceTable[] = {
    {7,
     "Problem:  Windows is out of memory.  This is caused by either too many open applications "
     "and documents or the PC is out of virtual memory .",
     "Solution:  Close any unnecessary applications and documents that are open or increase "
     "virtual memory by freeing some disk space, or at least ensure that some space is "
     "available."},
    {28, "Problem:  Windows is out of stack space.",
     "Solution:  Try closing any unnecessary applications and documents that are open.  If this "
     "doesn't work, document the steps leading up to this error and contact the software "
     "vendor."},
    {48, "Problem:  A necessary DLL file cannot load.",
     "Solution:  The DLL file may be an older version that is incompatible or the DLL file may "
     "be a 32-bit trying to run from the 16-bit version of Glyphor.  Contact the software vendor "
     "to obtain updated versions of the all the DLLs used."},
    {57,
     "Problem:  An input or output error occurred while the program was using a device such as a "
     "printer or disk drive.",
     "Solution:  Make sure the device is operating properly, then retry the operation."},
    {61, "Problem:  There is not enough room on the disk to create files.",
     "Solution:  Move some files to another disk, or delete some files on the disk."},
    {67,
     "Problem:  More files have been created in the root directory "
     "than the operating system permits or more files have been opened "
     "than the number specified in the files= setting in the CONFIG.SYS file.",
     "Solution:  Either save files in a subdirectory or increase the number specified in the "
     "files= "
     "setting in your CONFIG.SYS file and restart your computer."},
    {68,
     "Problem:  The device you are trying to access (usually a removable disk or a network "
     "printer) either is not ready or does not exist.",
     "Solution:  Check power to the device and any cables connecting your computer to the "
     "device.  If you are trying to access a removable disk, be sure that the disk is inserted "
     "and properly formatted.  If you are trying to access a printer over a network, make sure "
     "there is a logical connection between your computer and the printer, for example, a "
     "connection associating LPT1 with the network printer ID."},
    {71,
     "Problem:  Disk not ready.  There is either no disk in the specified drive or the drive "
     "door is open.",
     "Solution:  Put a disk in the drive or close the drive door, and retry the operation."},
    {75,
     "Problem:  The file path is not correctly formatted or an attempt was made to save a file "
     "that would replace an existing read-only file.",
     "Solution:  Either put in a fully qualified path or change the read-only attribute for the "
     "files in the destination path."},
    {482,
     "Problem:  There is some problem that is preventing printing.  Either there isn't a printer "
     "installed from the Windows Control Panel, the printer isn't online, or the printer is "
     "jammed or out of paper.",
     "Solution:  Either open the Control Panel, double-click the Printers icon, and choose Add to "
     "install a printer, physically switch the printer online, or physically correct the printer "
     "problem."},
};

} // namespace

QString GetErrorAdvice(std::int16_t number)
{
    // A linear scan in table order, so if a code were listed twice, the first row would win.
    for (const Advice &advice : adviceTable) {
        if (advice.code == number)
            return QString::fromLatin1(advice.problem) + QStringLiteral("\r\n\r\n")
                   + QString::fromLatin1(advice.solution);
    }
    // ReportError relies on this fallback: advice equal to ErrorDescription(number) means the
    // number has no row.
    return ErrorDescription(number);
}

void ReportError(Dialogs &dialogs, int number)
{
    // The int overload builds a RuntimeError so that both overloads share one path.
    ReportError(dialogs, RuntimeError(number));
}

void ReportError(Dialogs &dialogs, const RuntimeError &error)
{
    const int number = error.number();
    QString text = error.description();
    // The range check must come before the cast. Without it, a number such as 70000 would wrap to
    // a 16-bit code and could pick up an unrelated row. Outside the range, the error's own
    // description is shown unchanged.
    if (number >= std::numeric_limits<std::int16_t>::min()
        && number <= std::numeric_limits<std::int16_t>::max()) {
        // Only numbers in the table change the text. For any other number, the comparison below
        // sees the standard description and keeps text as it is.
        const QString advice = GetErrorAdvice(static_cast<std::int16_t>(number));
        // An error that names its own cause (which file, why) keeps that
        // below the advice: the general advice alone would not say it.
        if (advice != ErrorDescription(number)) {
            // Example for code 61: with the standard description, only the advice is shown; with a
            // description naming the file, the advice comes first, then a blank line, then that
            // description.
            text = error.description() == ErrorDescription(number)
                       ? advice
                       : advice + QStringLiteral("\r\n\r\n") + error.description();
        }
    }
    // Every report uses the same box, with the information icon and the caption "Please Note".
    dialogs.MsgBox(text, Mb::Information, QStringLiteral("Please Note"));
}

bool RunReported(Dialogs &dialogs, const std::function<void()> &work,
                 const std::function<void()> &putBack)
{
    // Trapped catches both RuntimeError and std::bad_alloc, so running out of memory is reported
    // like any other run-time error.
    const auto failure = Trapped(work);
    if (!failure)
        return true;
    // putBack runs before the box opens, so whatever it restores (the pointer, for instance) is
    // already back while the user reads the message.
    putBack();
    ReportError(dialogs, *failure);
    return false;
}

} // namespace glyphor
