// The main window's catalog: the installed typefaces, the font files view
// with its drive and folder navigation, the view tabs, the checked lists and
// the font counts in the tab captions.
#include "app/frm_main.h"

#include "base/error_advice.h"
#include "base/error_trap.h"
#include "base/form_tools.h"
#include "base/globals.h"
#include "base/key_codes.h"
#include "catalog/dir_list_box.h"
#include "catalog/drive_list_box.h"
#include "catalog/grid.h"
#include "catalog/grid_model.h"
#include "catalog/installed_typefaces.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/font_system.h"
#include "platform/system_info.h"
#include "preview/sample_text_box.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace glyphor {

// Runs when the view tab changes, inside RunHandler, which reports failures through the dialogs.
// Both grids go back to the name column. Tab 1 is the font files view; any other tab is the
// installed typefaces view. The keyboard focus moves to the view now shown, and the sample text
// saved before the change is put back at the end.
void frmMain::tabBy_Click(int PreviousTab)
{
    (void)PreviousTab;
    // This flag is set only on the way back to the installed view with a remembered typeface. Once
    // it is set, every later step of this change also runs under IgnoringErrors.
    bool errorsIgnored = false;
    RunHandler(*this, m_services.dialogs, [&] {
        BusyPointer busy(*this);
        lblStatusBar->clear();
        // Column 1 holds the names and column 0 the check marks (see gridClick). The current cell
        // therefore starts on a name in either view.
        grdFonts->Model().SetCol(1);
        grdFiles->Model().SetCol(1);
        // The preview's text is kept only while a typeface is shown. When no typeface is shown,
        // TabSampleText keeps whatever value it had before.
        if (!txtFontName->text().isEmpty())
            TabSampleText = txtDisp->toPlainText();

        if (Tab() == 1) {
            // StrongFocus takes focus by Tab key and by click, ClickFocus only by click. Only the
            // shown view's controls are reached with the Tab key.
            dirDirectory->setFocusPolicy(Qt::StrongFocus);
            grdFiles->setFocusPolicy(Qt::StrongFocus);
            drvDrive->setFocusPolicy(Qt::StrongFocus);
            grdFonts->setFocusPolicy(Qt::ClickFocus);
            SetTypefaceCaption(QStringLiteral("Typeface (file):"));
            // Copying works on the installed typefaces' checked list, so it is off in the files
            // view.
            selCopytoDisk->setEnabled(false);
            // The installed view's typeface is remembered here. It is restored on the way back,
            // and refillInstalledTypefaces uses it while the files view is shown.
            LastInstalledTypeface = txtFontName->text();
            filFile_Click();
            // The files grid takes focus only when it has a current entry and is enabled.
            // filFile_PathChange leaves it disabled for a folder without files.
            if (!grdFiles->Model().Text().isEmpty() && grdFiles->Model().Enabled())
                grdFiles->setFocus();
            // Refreshing the installed list is offered only in the installed view; the other
            // branch enables it again.
            selRefreshTypefaceList->setEnabled(false);
        } else {
            dirDirectory->setFocusPolicy(Qt::ClickFocus);
            grdFiles->setFocusPolicy(Qt::ClickFocus);
            drvDrive->setFocusPolicy(Qt::ClickFocus);
            grdFonts->setFocusPolicy(Qt::StrongFocus);
            SetTypefaceCaption(QStringLiteral("Typeface:"));
            // With no remembered typeface, the preview's font is left as it is.
            if (!LastInstalledTypeface.isEmpty()) {
                // From here to the end of the view change, errors are ignored.
                errorsIgnored = true;
                IgnoringErrors([this] {
                    // The name comes from the installed grid's current row, not from
                    // LastInstalledTypeface.
                    const QString typeface = grdFonts->Model().Text();
                    txtFontName->setText(typeface);
                    // The measuring box takes the typeface too: the next
                    // fitting gives the preview the measuring box's font.
                    const QString face = m_services.fonts.SelectableFamily(typeface);
                    txtCheckHeight.SetFontName(face);
                    txtCheckHeight.SetFontItalic(false);
                    txtCheckHeight.SetFontBold(false);
                    // The preview's own font gets the same family, with bold and italic cleared,
                    // matching the measuring box.
                    QFont font = txtDisp->font();
                    font.setFamily(face);
                    font.setItalic(false);
                    font.setBold(false);
                    applyDispFont(font);
                });
            }
            // This gives focus to the installed grid when it is enabled, puts back the saved
            // sample text and enables the refresh command again.
            auto rest = [this] {
                if (grdFonts->Model().Enabled())
                    grdFonts->setFocus();
                restoreSavedSampleText();
                selRefreshTypefaceList->setEnabled(true);
            };
            if (errorsIgnored)
                IgnoringErrors(rest);
            else
                rest();
        }

        // The text saved at the start of the change is shown again. If none was saved but a
        // typeface is shown, all of its characters are shown instead. With no typeface shown, the
        // preview is left alone.
        auto finish = [this] {
            if (!txtFontName->text().isEmpty() && !TabSampleText.isEmpty())
                txtDisp->SetText(TabSampleText);
            else if (!txtFontName->text().isEmpty())
                selShowAllChars_Click();
        };
        if (errorsIgnored)
            IgnoringErrors(finish);
        else
            finish();
    });
}

// Shows the installed grid's current typeface in the name box and the preview. Any failure clears
// the preview and says on the status line that the font cannot be displayed.
void frmMain::previewSelectedTypeface()
{
    RunHandler(*this, [this] {
        // The current text is read before anything changes. The measuring box gets both the new
        // face and this text before CheckAndChangeHeight fits them.
        const QString S = txtDisp->toPlainText();
        const QString T = grdFonts->Model().Text();
        // A family Qt cannot select by its name ("Name [Foundry]") is drawn
        // through a family of its own.
        txtCheckHeight.SetFontName(m_services.fonts.SelectableFamily(T));
        txtFontName->setText(T);
        lblStatusBar->clear();
        txtCheckHeight.Text = S;
        CheckAndChangeHeight();
        // Bold and italic are cleared on the preview's font, as on a change of view.
        QFont font = txtDisp->font();
        font.setBold(false);
        font.setItalic(false);
        applyDispFont(font);
    }, [this](const RuntimeError &) { showUndisplayable(); });
}

// Checks or unchecks every row of the shown view's checked list. The grid's current row and column
// are saved first and set again afterwards, so the cursor stays where it was.
void frmMain::checkAllRows(bool check)
{
    BusyPointer busy(*this);
    // Any tab other than 0 counts as the files view.
    const bool files = Tab() != 0;
    GridModel &grid = files ? grdFiles->Model() : grdFonts->Model();
    CheckedListBox &list = files ? FilesCheckList : FontsCheckList;
    const int col = grid.Col();
    const int row = grid.Row();
    if (check)
        list.CheckAll();
    else
        list.UnCheckAll();
    grid.SetRow(row);
    grid.SetCol(col);
    lblStatusBar->clear();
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
    // The menu item's check mark is flipped here by hand, and both tab captions follow the new
    // state.
    const bool show = !selShowFontCount->isChecked();
    selShowFontCount->setChecked(show);
    showTabCaption(0, show);
    showTabCaption(1, show);
}

// Tab 0 counts the entries of lstFonts and any other tab counts those of filFile. For example, 312
// installed typefaces with counts on give "Installed Typefaces (312)", and with counts off just
// "Installed Typefaces".
void frmMain::showTabCaption(int tab, bool withCount)
{
    const QString name = tab == 0 ? QStringLiteral("Installed Typefaces") : QStringLiteral("TTF files");
    const int count = tab == 0 ? lstFonts.ListCount() : filFile.ListCount();
    tabBy->setTabText(tab, withCount ? QStringLiteral("%1 (%2)").arg(name).arg(count) : name);
}

void frmMain::mnufontInst_Click()
{
    SetTab(0);
}

void frmMain::selFontFiles_Click()
{
    SetTab(1);
}

// The old folder is read before the change so that a failure can go back to it.
void frmMain::drvDrive_Change()
{
    const QString previousPath = dirDirectory->Path();
    RunHandler(*this, [this] {
        BusyPointer busy(*this);
        const QString drive = drvDrive->Drive();
        // If the drive is not ready, the failure handler below reports it.
        m_services.system.CheckDriveReady(drive);
        dirDirectory->SetPath(drive);
    }, [&](const RuntimeError &failure) {
        ReportError(m_services.dialogs, failure);
        // Every failure is reported, but only DeviceUnavailable puts the old drive and folder
        // back. Any other failure leaves the lists as they are.
        if (failure.number() != Err::DeviceUnavailable)
            return;
        IgnoringErrors([&] {
            // Going back must not open the old drive's root on the way: that
            // would refill the view and lose its check marks.
            const QSignalBlocker quiet(drvDrive);
            drvDrive->SetDrive(previousPath);
            dirDirectory->SetPath(previousPath);
        });
    });
}

// Any key press selects the highlighted drive. A failure here is ignored.
void frmMain::drvDrive_KeyDown(int &KeyCode, int &Shift)
{
    (void)KeyCode;
    (void)Shift;
    IgnoringErrors([this] { drvDrive->SetDrive(drvDrive->HighlightedDrive()); });
}

// The file list follows the folder. Its path gets a trailing slash before it is compared with
// m_g.FontDir. The "change to font folder" command is only enabled here; only
// selChangetoFontDir_Click disables it.
void frmMain::dirDirectory_Change()
{
    RunHandler(*this, m_services.dialogs, [this] {
        filFile.SetPath(dirDirectory->Path());
        if (m_g.FontDir != withTrailingSlash(filFile.Path()))
            selChangetoFontDir->setEnabled(true);
    });
}

void frmMain::dirDirectory_KeyDown(int &KeyCode, int &Shift)
{
    (void)Shift;
    // Only Return opens the highlighted folder; other keys do nothing here.
    if (KeyCode != KeyReturn)
        return;
    RunHandler(*this, m_services.dialogs,
               [this] { dirDirectory->SetPath(dirDirectory->HighlightedPath()); });
}

// Jumps to the fonts folder by setting both the drive and the folder. The command stays disabled
// until dirDirectory_Change finds another folder.
void frmMain::selChangetoFontDir_Click()
{
    RunHandler(*this, m_services.dialogs, [this] {
        drvDrive->SetDrive(m_g.FontDir);
        dirDirectory->SetPath(m_g.FontDir);
        selChangetoFontDir->setEnabled(false);
    });
}

// Refills the files grid for the new folder of filFile. It also sets both grids' column widths and
// puts the sample text back.
void frmMain::filFile_PathChange()
{
    RunHandler(*this, m_services.dialogs, [this] {
        BusyPointer busy(*this);
        GridModel &files = grdFiles->Model();
        GridModel &fonts = grdFonts->Model();
        const int scrollBar = 15 * QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        files.SetColWidth(0, CheckColumnWidth);
        // Column 1 gets the grid width left after the check column and the room kept for a scroll
        // bar. For example, with a width of 3000, a check column of 300 and 240 for the scroll
        // bar, it gets 2460.
        files.SetColWidth(1, static_cast<int>(std::lround(files.Width() - CheckColumnWidth - scrollBar)));
        fonts.SetColWidth(0, CheckColumnWidth);
        fonts.SetColWidth(1, static_cast<int>(std::lround(fonts.Width() - CheckColumnWidth - scrollBar)));
        lblStatusBar->clear();

        EmptyGrid(files);
        files.SetRow(0);
        files.SetCol(1);
        files.SetText(QString());
        // With eight files or fewer, column 1 also takes the scroll bar's room.
        if (filFile.ListCount() <= 8)
            files.SetColWidth(1, files.Width() - CheckColumnWidth);
        // The preview's text is saved before the preview can be cleared below.
        // restoreSavedSampleText puts it back.
        if (!txtDisp->toPlainText().isEmpty())
            m_g.SavedSampleText = txtDisp->toPlainText();
        // The grid stays disabled while it fills. It is enabled again only when the folder has
        // files.
        files.SetEnabled(false);

        // For an empty folder the grid is greyed out and loses its highlight. The file name, the
        // typeface name and the preview are cleared.
        if (filFile.ListCount() == 0) {
            files.SetBackColor(QPalette::Button);
            files.SetHighLight(false);
            files.SetCol(0);
            files.SetPicture(QImage());
            lblFileName->clear();
            txtFontName->clear();
            txtDisp->clear();
        } else {
            // The first file becomes the file list's current entry before the rows are added.
            filFile.SetListIndex(0);
            QStringList names;
            names.reserve(filFile.ListCount());
            for (int i = 0; i < filFile.ListCount(); ++i)
                names.append(filFile.List(i));
            FilesCheckList.AddItems(names);
            // The fill ends on the last row; the row that acts is the file
            // the preview shows.
            files.SetRow(std::max(filFile.ListIndex(), 0));
            files.SetBackColor(QPalette::Base);
            files.SetHighLight(true);
            files.SetEnabled(true);
            restoreSavedSampleText();
        }
        // The files tab caption is rewritten only while counts are shown.
        if (selShowFontCount->isChecked())
            showTabCaption(1, true);
    });
}

// Makes the file list's current entry match the files grid's current row. If neither search finds
// the name, the index passed on is -1. Any failure marks the font as one that cannot be displayed.
void frmMain::showFontFileRow()
{
    RunHandler(*this, [this] {
        lblStatusBar->clear();
        // Linux names can differ only in case (Font.ttf beside font.ttf), so
        // the row's own spelling is looked for before the case-blind match.
        const QString name = grdFiles->Model().Text();
        int index = -1;
        // The loop stops at the first entry spelled exactly like the row.
        for (int i = 0; i < filFile.ListCount() && index < 0; ++i) {
            if (filFile.List(i) == name)
                index = i;
        }
        if (index < 0)
            index = filFile.FindStringExact(name);
        filFile.SetListIndex(index);
    }, [this](const RuntimeError &) { showUndisplayable(); });
}

// Used after the files view is refilled and on the way back to the installed view.
void frmMain::restoreSavedSampleText()
{
    // Nothing saved yet (an empty files view at start) is no reason to empty
    // the box: the sample text would be lost for every later preview.
    if (!m_g.SavedSampleText.isEmpty())
        txtDisp->SetText(m_g.SavedSampleText);
}

// Used by both previews when a font fails. The name and the preview are emptied and the reason
// goes to the status line.
void frmMain::showUndisplayable()
{
    txtFontName->clear();
    txtDisp->clear();
    lblStatusBar->setText(QStringLiteral(" This font cannot be displayed."));
}

// The busy pointer covers both the broadcast and the refill.
void frmMain::selRefreshTypefaceList_Click()
{
    BusyPointer busy(*this);
    // Fonts installed by other programs since start are seen only after the
    // font caches are brought up to date.
    m_services.fonts.BroadcastFontChange();
    refillInstalledTypefaces();
}

// Reloads the installed typefaces into lstFonts and the grid, and then refills the checked list
// from lstFonts.
void frmMain::refillInstalledTypefaces()
{
    LoadInstalledTypefaces(m_services.fonts, lstFonts, grdFonts->Model());
    FillCheckedList(lstFonts, FontsCheckList);
    // The fill leaves the last row current; the row that acts is the one
    // whose typeface the preview shows.
    const QString shown = Tab() == 0 ? txtFontName->text() : LastInstalledTypeface;
    int row = -1;
    // An exact spelling is looked for first, then a case-blind match. Nothing is searched for when
    // the name is empty.
    for (int i = 0; i < lstFonts.ListCount() && row < 0 && !shown.isEmpty(); ++i) {
        if (lstFonts.List(i) == shown)
            row = i;
    }
    if (row < 0 && !shown.isEmpty())
        row = lstFonts.FindStringExact(shown);
    GridModel &fonts = grdFonts->Model();
    // When the name is not found, or is empty, row 0 becomes current.
    fonts.SetRow(std::max(row, 0));
    fonts.SetCol(1);
    // A typeface no longer installed gives way to the first one.
    if (row < 0 && Tab() == 0 && !shown.isEmpty() && lstFonts.ListCount() > 0)
        previewSelectedTypeface();
}

// A click on column 0 goes to the checked list as a double click. A click on column 1 runs the
// view's own action. The column is read again before the second test.
void frmMain::gridClick(Grid &grid, CheckedListBox &list, void (frmMain::*textAction)())
{
    GridModel &model = grid.Model();
    if (model.Col() == 0) {
        lblStatusBar->clear();
        list.DblClick();
    }
    if (model.Col() == 1)
        (this->*textAction)();
}

// Only Space is handled. If the selection starts in the name column, the cursor moves to the check
// column for the list's key handling and then back. Space on a name therefore toggles that row's
// check mark while the cursor stays on the names.
void frmMain::gridKeyDown(Grid &grid, CheckedListBox &list, int &KeyCode, int &Shift)
{
    if (KeyCode != KeySpace)
        return;
    GridModel &model = grid.Model();
    if (model.SelStartCol() == 1) {
        model.SetSelStartCol(0);
        model.SetCol(0);
        list.KeyDown(KeyCode, Shift);
        model.SetCol(1);
    } else if (model.SelStartCol() == 0) {
        list.KeyDown(KeyCode, Shift);
    }
}

bool frmMain::previewsOnKeyUp(Grid &grid, int KeyCode)
{
    // Page Up, Page Down, Up, Right and Down preview the row reached, and so
    // do Home and End, which reach the first and the last row.
    const bool navigation = KeyCode == KeyPageUp || KeyCode == KeyPageDown || KeyCode == KeyUp
                            || KeyCode == KeyRight || KeyCode == KeyDown || KeyCode == KeyHome
                            || KeyCode == KeyEnd;
    // Keys pressed while on the check column never preview.
    return navigation && grid.Model().Col() != 0;
}

void frmMain::grdFonts_Click()
{
    // Ties the installed grid to its checked list and to previewSelectedTypeface.
    gridClick(*grdFonts, FontsCheckList, &frmMain::previewSelectedTypeface);
}

void frmMain::grdFonts_KeyDown(int &KeyCode, int &Shift)
{
    gridKeyDown(*grdFonts, FontsCheckList, KeyCode, Shift);
}

void frmMain::grdFonts_KeyUp(int &KeyCode, int &Shift)
{
    (void)Shift;
    // A navigation key, once released, acts like a click on the row it reached.
    if (previewsOnKeyUp(*grdFonts, KeyCode))
        grdFonts_Click();
}

void frmMain::grdFiles_Click()
{
    // Ties the files grid to its checked list and to showFontFileRow.
    gridClick(*grdFiles, FilesCheckList, &frmMain::showFontFileRow);
}

void frmMain::grdFiles_KeyDown(int &KeyCode, int &Shift)
{
    gridKeyDown(*grdFiles, FilesCheckList, KeyCode, Shift);
}

void frmMain::grdFiles_KeyUp(int &KeyCode, int &Shift)
{
    (void)Shift;
    if (previewsOnKeyUp(*grdFiles, KeyCode))
        grdFiles_Click();
}

} // namespace glyphor
