// The main window's view change, the installed-typeface selection, the
// check-all commands and the font counts in the tab captions.
#include "app/error_advice.h"
#include "app/error_trap.h"
#include "app/frm_main.h"
#include "app/globals.h"
#include "catalog/dir_list_box.h"
#include "catalog/drive_list_box.h"
#include "catalog/grid.h"
#include "catalog/grid_model.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace glyphor {

// Runs after the view has changed, so Tab() already gives the new view: 1 is the font files view
// and any other value the installed typefaces. Every step runs inside Trapped, and an error it
// catches is reported once, after the busy state is cleared.
void frmMain::tabBy_Click(int PreviousTab)
{
    (void)PreviousTab;
    // Set only when returning to the installed view after a typeface was shown there; from then on
    // rest and finish run under IgnoringErrors, so a failure in them is not reported.
    bool errorsIgnored = false;
    const auto failure = Trapped([&] {
        setBusy(true);
        lblStatusBar->clear();
        grdFonts->Model().SetCol(1);
        grdFiles->Model().SetCol(1);
        // The sample text is kept only while a typeface is showing; finish puts it back once the
        // new view is set up.
        if (!txtFontName->text().isEmpty())
            TabSampleText = txtDisp->toPlainText();

        // In the files view the folder, drive and files grid take keyboard focus, and the
        // typefaces grid takes focus only by click; the other branch reverses this.
        if (Tab() == 1) {
            dirDirectory->setFocusPolicy(Qt::StrongFocus);
            grdFiles->setFocusPolicy(Qt::StrongFocus);
            drvDrive->setFocusPolicy(Qt::StrongFocus);
            grdFonts->setFocusPolicy(Qt::ClickFocus);
            SetTypefaceCaption(QStringLiteral("Typeface (file):"));
            selCopytoDisk->setEnabled(false);
            // Remembers the installed typeface that was showing, so the way back knows to show the
            // grid's typeface again.
            LastInstalledTypeface = txtFontName->text();
            filFile_Click();
            if (!grdFiles->Model().Text().isEmpty() && grdFiles->Model().Enabled())
                grdFiles->setFocus();
            selRefreshTypefaceList->setEnabled(false);
        } else {
            dirDirectory->setFocusPolicy(Qt::ClickFocus);
            grdFiles->setFocusPolicy(Qt::ClickFocus);
            drvDrive->setFocusPolicy(Qt::ClickFocus);
            grdFonts->setFocusPolicy(Qt::StrongFocus);
            SetTypefaceCaption(QStringLiteral("Typeface:"));
            // An empty name means no typeface was shown on leaving, and the display font is left
            // as it is.
            if (!LastInstalledTypeface.isEmpty()) {
                // From here to the end of the view change, errors are ignored.
                errorsIgnored = true;
                IgnoringErrors([this] {
                    const QString typeface = grdFonts->Model().Text();
                    txtFontName->setText(typeface);
                    QFont font = txtDisp->font();
                    font.setFamily(typeface);
                    font.setItalic(false);
                    font.setBold(false);
                    applyDispFont(font);
                });
            }
            // The same steps run either way; errorsIgnored decides only whether they run under
            // IgnoringErrors.
            auto rest = [this] {
                if (grdFonts->Model().Enabled())
                    grdFonts->setFocus();
                txtDisp->setPlainText(m_g.SavedSampleText);
                selRefreshTypefaceList->setEnabled(true);
            };
            if (errorsIgnored)
                IgnoringErrors(rest);
            else
                rest();
        }

        // Restores the text saved on entry; when none was saved but a typeface is named, the
        // display shows all of its characters instead.
        auto finish = [this] {
            if (!txtFontName->text().isEmpty() && !TabSampleText.isEmpty())
                txtDisp->setPlainText(TabSampleText);
            else if (!txtFontName->text().isEmpty())
                selShowAllChars_Click();
            setBusy(false);
        };
        if (errorsIgnored)
            IgnoringErrors(finish);
        else
            finish();
    });
    // Busy is cleared before the error dialog opens, and again after it, so both paths end not
    // busy.
    if (failure) {
        setBusy(false);
        ReportError(m_services.dialogs, *failure);
    }
    setBusy(false);
}

// Shows the typefaces grid's current typeface in the name box and the display; on failure both are
// cleared and the message goes to the status bar rather than to a dialog.
void frmMain::previewSelectedTypeface()
{
    const auto failure = Trapped([this] {
        const QString S = txtDisp->toPlainText();
        const QString T = grdFonts->Model().Text();
        txtCheckHeight.SetFontName(T);
        txtFontName->setText(T);
        lblStatusBar->clear();
        // The height check is given the typeface's name and the display's current text before the
        // display font changes.
        txtCheckHeight.Text = S;
        CheckAndChangeHeight();
        QFont font = txtDisp->font();
        font.setBold(false);
        font.setItalic(false);
        applyDispFont(font);
    });
    if (failure) {
        setBusy(false);
        txtFontName->clear();
        txtDisp->clear();
        lblStatusBar->setText(QStringLiteral(" This font cannot be displayed."));
    }
}

// Any view other than 0 counts as the files view, and picks its grid and check list.
void frmMain::checkAllRows(bool check)
{
    setBusy(true);
    const bool files = Tab() != 0;
    GridModel &grid = files ? grdFiles->Model() : grdFonts->Model();
    CheckedListBox &list = files ? FilesCheckList : FontsCheckList;
    const int col = grid.Col();
    // The current cell is saved before checking and set again afterwards, so it stays where it
    // was.
    const int row = grid.Row();
    if (check)
        list.CheckAll();
    else
        list.UnCheckAll();
    grid.SetRow(row);
    grid.SetCol(col);
    lblStatusBar->clear();
    setBusy(false);
}

void frmMain::selCheckAll_Click()
{
    checkAllRows(true);
}

void frmMain::selUncheckAll_Click()
{
    checkAllRows(false);
}

void frmMain::selShowFontCount_Click()
{
    // The action's checked state is flipped here by hand, and the captions follow it: checked
    // shows the counts as they are at the time of the click, unchecked shows plain names.
    if (selShowFontCount->isChecked()) {
        selShowFontCount->setChecked(false);
        SetTabCaption(0, QStringLiteral("Installed Typefaces"));
        SetTabCaption(1, QStringLiteral("TTF files"));
    } else {
        selShowFontCount->setChecked(true);
        SetTabCaption(0, QStringLiteral("Installed Typefaces (%1)").arg(lstFonts.ListCount()));
        SetTabCaption(1, QStringLiteral("TTF files (%1)").arg(filFile.ListCount()));
    }
}

void frmMain::mnufontInst_Click()
{
    SetTab(0);
}

void frmMain::selFontFiles_Click()
{
    SetTab(1);
}

} // namespace glyphor
