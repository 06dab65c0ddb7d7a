// The main window's Compare Fonts command: the window gets the view's fonts
// and the preview's text and size; the main window shows and checks the
// fonts it reports.
#include "app/frm_main.h"

#include "base/conversions.h"
#include "base/error_trap.h"
#include "catalog/grid.h"
#include "catalog/grid_model.h"
#include "compare/frm_compare.h"
#include "preview/sample_text_box.h"

#include <QLineEdit>

namespace glyphor {

void frmMain::selCompare_Click()
{
    const bool files = Tab() != 0;
    const CheckedListBox &list = files ? FilesCheckList : FontsCheckList;
    CompareInput input;
    input.filesView = files;
    input.folder = files ? filFile.Path() : QString();
    input.names = list.RowNames();
    input.checks = list.RowChecks();
    input.sampleText = txtDisp->toPlainText();
    input.pointSize = RoundHalfEven(Val(txtFontSize->text()));
    frmCompare dialog(CompareServices{m_services.fonts, m_services.styleReader, m_services.coverage},
                      input, this);
    connect(&dialog, &frmCompare::showFont, this, &frmMain::showComparedFont);
    connect(&dialog, &frmCompare::checkFonts, this, &frmMain::checkComparedFonts);
    dialog.exec();
}

// A row outside the shown grid is ignored. Otherwise the row is selected on its name and the
// view's click handler previews it.
void frmMain::showComparedFont(int row)
{
    const bool files = Tab() != 0;
    Grid &grid = files ? *grdFiles : *grdFonts;
    if (row < 0 || row >= grid.Model().Rows())
        return;
    grid.Model().SetRow(row);
    grid.Model().SetCol(1);
    if (files)
        grdFiles_Click();
    else
        grdFonts_Click();
}

// The rows listed become checked and every other row unchecked. Rows outside the grid are dropped,
// and a row listed twice is checked once. The grid's current cell is restored after the checks
// change.
void frmMain::checkComparedFonts(const QList<int> &rows)
{
    const bool files = Tab() != 0;
    GridModel &grid = files ? grdFiles->Model() : grdFonts->Model();
    CheckedListBox &list = files ? FilesCheckList : FontsCheckList;
    QList<bool> checks(grid.Rows(), false);
    for (const int row : rows) {
        if (row >= 0 && row < checks.size())
            checks[row] = true;
    }
    const int col = grid.Col();
    const int current = grid.Row();
    list.SetChecks(checks);
    grid.SetRow(current);
    grid.SetCol(col);
}

} // namespace glyphor
