// The main window's printing commands and installing the previewed file.
#include "app/frm_main.h"

#include "base/error_trap.h"
#include "base/form_tools.h"
#include "base/globals.h"
#include "catalog/fot_reader.h"
#include "catalog/grid.h"
#include "install/add_font.h"
#include "platform/dialogs.h"
#include "platform/print_service.h"
#include "preview/sample_text_box.h"
#include "print/frm_print.h"
#include "print/print_document.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace glyphor {

// Builds the print run's input from whichever tab is current: tab 1 reads the files check list and
// the file list's count, any other tab the fonts check list and lstFonts. The folder is taken from
// filFile in both cases.
PrintRunInput frmMain::printRunInput() const
{
    const bool files = Tab() == 1;
    const CheckedListBox &list = files ? FilesCheckList : FontsCheckList;
    PrintRunInput input;
    input.filesView = files;
    input.rowNames = list.RowNames();
    input.rowChecked = list.RowChecks();
    input.listCount = files ? filFile.ListCount() : lstFonts.ListCount();
    input.folder = filFile.Path();
    input.sizeText = txtFontSize->text();
    input.sampleText = txtDisp->toPlainText();
    return input;
}

void frmMain::selPrint_Click()
{
    const bool files = Tab() == 1;
    // On the fonts tab, Copy to Disk is enabled only while at least one font is checked.
    const bool anyChecked = !(files ? FilesCheckList : FontsCheckList).CheckedNames().isEmpty();
    if (!files)
        selCopytoDisk->setEnabled(anyChecked);

    PrintDialogHooks hooks;
    // The dialog calls this hook rather than taking a copy, so each read gets the window's check
    // marks, size and sample text as they are at that moment.
    hooks.readInput = [this] { return printRunInput(); };
    hooks.setStatus = [this](const QString &text) { lblStatusBar->setText(text); };
    hooks.resetPointer = [this] { unsetCursor(); };
    frmPrint dialog(PrintRunServices{m_g, m_services.fonts, m_services.styleReader, m_services.dialogs,
                                     *vsPrinter1},
                    hooks, anyChecked, FormFont(m_services.fonts), this);
    dialog.exec();
}

void frmMain::selPrinterSetup_Click()
{
    // Whatever goes wrong there closes it without a message.
    IgnoringErrors([this] { m_services.printer.PrinterSetup(); });
}

void frmMain::selAddFontToWindows_Click()
{
    BusyPointer busy(*this);
    // The busy pointer is set before the handler runs and lasts until this method returns.
    RunHandler(*this, m_services.dialogs, [this] {
        const QString fileName = filFile.List(filFile.ListIndex());
        const QString fontPath = lblFileName->text();
        // Only a file the preview could show is a font: the name box may
        // still show the file before it.
        const std::optional<QString> typeface =
            ShownFontTypeface(m_g.AppDir + ResourceFileName(fileName), fontPath);
        if (!typeface) {
            // The pointer is reset before the notice so that the message box does not appear under
            // a wait cursor.
            unsetCursor();
            m_services.dialogs.MsgBox(NotAFontText(fontPath), Mb::Information, QStringLiteral("Please Note"));
            return;
        }
        // When the user declines, the installed list, the tab caption and the status bar stay as
        // they were.
        if (AddFontToSystem(m_services.fonts, m_services.dialogs, m_g.FontDir, fontPath, fileName, m_g.CrLf)
            == AddFontResult::Declined)
            return;
        // The installed typefaces are listed again so that the new face appears there. The count
        // in tab 0's caption is redrawn only while the font count is turned on.
        refillInstalledTypefaces();
        if (selShowFontCount->isChecked())
            showTabCaption(0, true);
        lblStatusBar->setText(FontAddedText(*typeface));
    });
}

} // namespace glyphor
