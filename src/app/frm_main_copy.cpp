// The main window's copy command: the files of the checked installed
// typefaces to a folder the user chooses.
#include "app/frm_main.h"

#include "base/draw_progress.h"
#include "base/error_advice.h"
#include "base/form_tools.h"
#include "base/globals.h"
#include "copy/copy_font_files.h"
#include "copy/copy_run_names.h"
#include "copy/destination.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/font_copy_support.h"
#include "platform/runtime_error.h"
#include "platform/system_info.h"
#include "print/frm_cancel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>

#include <memory>

namespace glyphor {

namespace {

// Keeps the main window's own controls and menus disabled for a step; the
// progress dialog over it stays usable.
class DisabledWindow
{
public:
    // The constructor disables the menu bar and the central widget, and the destructor enables
    // them again. They are therefore enabled again on every return from the copy command. Copying
    // is deleted, so they are enabled once.
    explicit DisabledWindow(QMainWindow &window) : m_window(window) { set(false); }
    ~DisabledWindow() { set(true); }
    DisabledWindow(const DisabledWindow &) = delete;
    DisabledWindow &operator=(const DisabledWindow &) = delete;

private:
    void set(bool enabled)
    {
        m_window.menuBar()->setEnabled(enabled);
        m_window.centralWidget()->setEnabled(enabled);
    }
    QMainWindow &m_window;
};

} // namespace

// Finds the font files of the checked installed typefaces, then copies each one into the chosen
// folder with a progress window that can be cancelled.
void frmMain::selCopytoDisk_Click()
{
    // Declared first, so it is destroyed last, after the busy pointer and the progress window.
    DisabledWindow disabled(*this);
    const QStringList checked = FontsCheckList.CheckedNames();
    if (checked.isEmpty()) {
        lblStatusBar->setText(QStringLiteral(" No fonts checked."));
        return;
    }

    txtTemp = BrowseForDestination(m_services.dialogs, m_g.LastDestination);
    // A cancelled or empty choice ends the command. The cancel flag is cleared so that the copy
    // loop starts without one.
    if (m_g.CancelRequested == True || txtTemp.isEmpty()) {
        m_g.CancelRequested = False;
        return;
    }
    const QString destination = withTrailingSlash(txtTemp);

    BusyPointer busy(*this);
    std::unique_ptr<frmCancel> progress;
    // Closing can run more than once, because progress becomes null after the first close.
    const auto closeProgress = [&] {
        if (progress) {
            progress->close();
            progress.reset();
        }
        lblStatusBar->clear();
    };
    // Dereferences progress, so it is used only while the window exists. processEvents lets a
    // Cancel click arrive between files.
    const auto drawProgress = [&](int percent) {
        DrawProgress(progress->ProgressBar(), percent);
        QCoreApplication::processEvents();
    };

    CopyMatch match;
    const bool determined = RunHandler(
        *this,
        [&] {
            progress = std::make_unique<frmCancel>(FormFont(m_services.fonts), this);
            progress->setWindowTitle(QStringLiteral("Determining font files..."));
            // Cancel is disabled while the files are found, and enabled once copying starts.
            progress->SetCancelEnabled(false);
            progress->setCursor(Qt::WaitCursor);
            progress->show();
            QCoreApplication::processEvents();

            const std::vector<FontFileEntry> table =
                BuildFontFileTable(m_services.system.FontFolders(), ListedFamily, drawProgress);
            progress->unsetCursor();
            // lstDupes is read afterwards as the list of file paths to copy.
            match = MatchCheckedTypefaces(table, checked, lstDupes);
        },
        [&](const RuntimeError &error) {
            closeProgress();
            ReportError(m_services.dialogs, error);
        });
    // After a failure the progress window is already closed and the error reported.
    if (!determined)
        return;

    // With /dispfont on the command line, a message shows each file's typeface and path before it
    // is copied.
    const bool dispFont = m_g.CommandLine.contains(QLatin1String("/dispfont"));
    progress->setWindowTitle(QStringLiteral("Copying font files..."));
    DrawProgress(progress->ProgressBar(), 0);
    progress->SetCancelEnabled(true);
    connect(progress.get(), &frmCancel::cancelClicked, this, [this] { m_g.CancelRequested = True; });
    QCoreApplication::processEvents();

    // j counts the files this run wrote: a file the run already wrote
    // under that name is not copied again.
    int j = 0;
    CopyRunNames written;
    const int N = lstDupes.ListCount();
    // With no paths N is 0 and the loop does not run, so the division never sees zero. With N = 4
    // the bar reads 25, 50, 75 and 100.
    for (int k = 0; k < N; ++k) {
        const QString path = lstDupes.List(k);
        const QString typeface = match.typefaceOf.value(path);
        if (dispFont)
            m_services.dialogs.MsgBox(typeface + QStringLiteral("; ") + path, Mb::OkOnly, AppName);
        progress->SetAction(QStringLiteral("Copying font file(s) for '") + typeface
                            + QStringLiteral("'"));
        drawProgress((k + 1) * 100 / N);
        // Cancel is checked once per file. It ends the command without the no-files note or the
        // summary.
        if (m_g.CancelRequested == True) {
            m_g.CancelRequested = False;
            closeProgress();
            return;
        }
        const std::optional<QString> name = written.NameFor(path, destination, QFileInfo(path).fileName());
        // A name of nullopt means this file is not copied again.
        if (!name)
            continue;
        const CopyResult result = CopyFontFile(path, destination + *name, typeface, m_services.dialogs,
                                               m_g.CrLf, UsableDiskSpace);
        // Any result other than Copied stops the loop; the note and the summary still follow.
        if (result != CopyResult::Copied)
            break;
        written.Written(destination + *name);
        ++j;
    }

    // Typefaces for which no file was found are listed after the copying.
    if (!match.withoutFiles.isEmpty())
        m_services.dialogs.MsgBox(NoFilesMessage(match.withoutFiles, m_g.CrLf),
                                  Mb::OkOnly + Mb::Information, QStringLiteral("Please Note"));
    closeProgress();
    // The summary appears only when at least one file was written.
    if (j >= 1)
        lblStatusBar->setText(CopiedSummary(j, destination));
}

} // namespace glyphor
