// The main window's font files view: drive and folder navigation and the
// fill of the file grid whenever the folder changes.
#include "app/error_advice.h"
#include "app/error_trap.h"
#include "app/frm_main.h"
#include "app/globals.h"
#include "catalog/dir_list_box.h"
#include "catalog/drive_list_box.h"
#include "catalog/grid.h"
#include "catalog/grid_model.h"
#include "catalog/installed_typefaces.h"
#include "platform/files.h"
#include "platform/system_info.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStyle>

#include <cmath>

namespace glyphor {

void frmMain::drvDrive_Change()
{
    // The busy state is set before the drive is opened; the lambda clears it on success, and the
    // trap skips that line on failure, so it is cleared again below.
    setBusy(true);
    // Taken before anything changes, so a drive that is not ready can lead back to the folder last
    // shown.
    const QString previousPath = dirDirectory->Path();
    const auto failure = Trapped([this] {
        const QString drive = drvDrive->Drive();
        m_services.system.CheckDriveReady(drive);
        dirDirectory->SetPath(drive);
        setBusy(false);
    });
    if (!failure)
        return;
    setBusy(false);
    ReportError(m_services.dialogs, *failure);
    // Only an unavailable device leads back to the previous folder; any other error is reported
    // and leaves the lists as they are.
    if (failure->number() == Err::DeviceUnavailable) {
        IgnoringErrors([&] {
            // Going back must not open the old drive's root on the way: that
            // would refill the view and lose its check marks.
            const QSignalBlocker quiet(drvDrive);
            drvDrive->SetDrive(previousPath);
            dirDirectory->SetPath(previousPath);
        });
    }
}

void frmMain::drvDrive_KeyDown(int &KeyCode, int &Shift)
{
    (void)KeyCode;
    (void)Shift;
    // KeyCode and Shift are not read, so every key selects the highlighted entry; SetDrive emits
    // Change only when the drive differs, so a key on the current drive does nothing.
    IgnoringErrors([this] { drvDrive->SetDrive(drvDrive->HighlightedDrive()); });
}

void frmMain::dirDirectory_Change()
{
    const auto failure = Trapped([this] {
        filFile.SetPath(dirDirectory->Path());
        // filFile.Path has no trailing "/", so one is added before the comparison with FontDir;
        // the button is only enabled here, and its own click disables it.
        if (m_g.FontDir != withTrailingSlash(filFile.Path()))
            selChangetoFontDir->setEnabled(true);
    });
    if (failure) {
        setBusy(false);
        ReportError(m_services.dialogs, *failure);
    }
}

void frmMain::dirDirectory_KeyDown(int &KeyCode, int &Shift)
{
    (void)Shift;
    // Only Enter (13) opens the highlighted folder; every other key returns at once.
    if (KeyCode != 13)
        return;
    const auto failure = Trapped([this] { dirDirectory->SetPath(dirDirectory->HighlightedPath()); });
    if (failure)
        ReportError(m_services.dialogs, *failure);
}

void frmMain::selChangetoFontDir_Click()
{
    const auto failure = Trapped([this] {
        // When the font folder lies on another drive, SetDrive's Change handler opens that drive's
        // root first; the next line then opens the font folder itself.
        drvDrive->SetDrive(m_g.FontDir);
        dirDirectory->SetPath(m_g.FontDir);
        selChangetoFontDir->setEnabled(false);
    });
    if (failure) {
        setBusy(false);
        ReportError(m_services.dialogs, *failure);
    }
}

void frmMain::filFile_PathChange()
{
    const auto failure = Trapped([this] {
        setBusy(true);
        GridModel &files = grdFiles->Model();
        GridModel &fonts = grdFonts->Model();
        // Room for a vertical scroll bar in the grid's width units, so column 1 ends before the
        // bar; column 0 keeps a fixed 225.
        const int scrollBar = 15 * QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        files.SetColWidth(0, 225);
        files.SetColWidth(1, static_cast<int>(std::lround(files.Width() - 225 - scrollBar)));
        fonts.SetColWidth(0, 225);
        fonts.SetColWidth(1, static_cast<int>(std::lround(fonts.Width() - 225 - scrollBar)));
        lblStatusBar->clear();

        EmptyGrid(files);
        files.SetRow(0);
        files.SetCol(1);
        files.SetText(QString());
        // Eight rows fill the list, so eight files or fewer show no scroll bar, and column 1 takes
        // back that room.
        if (filFile.ListCount() <= 8)
            files.SetColWidth(1, files.Width() - 225);
        // The sample text is kept before the preview can be cleared, so an empty folder does not
        // lose it.
        if (!txtDisp->toPlainText().isEmpty())
            m_g.SavedSampleText = txtDisp->toPlainText();
        files.SetEnabled(false);

        if (filFile.ListCount() == 0) {
            files.SetBackColor(QApplication::palette().color(QPalette::Button));
            files.SetHighLight(false);
            files.SetCol(0);
            files.SetPicture(QImage());
            lblFileName->clear();
            txtFontName->clear();
            txtDisp->clear();
        } else {
            // Index 0 is valid because the list is not empty, so this runs filFile's Click handler
            // for the first file.
            filFile.SetListIndex(0);
            for (int i = 0; i < filFile.ListCount(); ++i)
                FilesCheckList.AddITem(filFile.List(i));
            files.SetBackColor(Qt::white);
            files.SetHighLight(true);
            files.SetEnabled(true);
            txtDisp->setPlainText(m_g.SavedSampleText);
        }
        // The count is that of the files matching the pattern in the new folder, e.g. "TTF files
        // (12)".
        if (selShowFontCount->isChecked())
            SetTabCaption(1, QStringLiteral("TTF files (%1)").arg(filFile.ListCount()));
        setBusy(false);
    });
    if (failure) {
        setBusy(false);
        ReportError(m_services.dialogs, *failure);
    }
}

void frmMain::showFontFileRow()
{
    const auto failure = Trapped([this] {
        lblStatusBar->clear();
        // Linux names can differ only in case (Font.ttf beside font.ttf), so
        // the row's own spelling is looked for before the case-blind match.
        const QString name = grdFiles->Model().Text();
        // index stays -1 when no entry has the row's exact spelling.
        int index = -1;
        for (int i = 0; i < filFile.ListCount() && index < 0; ++i) {
            if (filFile.List(i) == name)
                index = i;
        }
        if (index < 0)
            index = filFile.FindStringExact(name);
        // When neither search finds the name, index is -1, which clears the selection without
        // running Click.
        filFile.SetListIndex(index);
    });
    // No error dialog is shown here: the preview is emptied and the status bar says why.
    if (failure) {
        txtFontName->clear();
        txtDisp->clear();
        lblStatusBar->setText(QStringLiteral(" This font cannot be displayed."));
    }
}

} // namespace glyphor
