// The main window's preview pane: showing a font file through a temporary
// font resource, and fitting the point size so one line fits the box.
#include "app/conversions.h"
#include "app/error_advice.h"
#include "app/error_trap.h"
#include "app/frm_main.h"
#include "app/globals.h"
#include "app/twips.h"
#include "catalog/fot_reader.h"
#include "catalog/grid.h"
#include "catalog/grid_model.h"
#include "platform/files.h"
#include "platform/font_style_reader.h"
#include "platform/font_system.h"
#include "preview/sample_texts.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

namespace glyphor {

namespace {

// The preview box's height in twips; the measuring box stands for it.
constexpr int PreviewHeight = 1875;

// Writes the size box only when its text changes: a line edit given its own
// text again drops the selection, and Enter must leave the size selected.
void setSizeText(QLineEdit &box, const QString &text)
{
    if (box.text() != text)
        box.setText(text);
}

} // namespace

// Sets the preview box's font only when it differs from the font the box already has.
void frmMain::applyDispFont(const QFont &font)
{
    if (!(font == txtDisp->font()))
        txtDisp->setFont(font);
}

// A size of 0 or less is ignored; the box keeps its family and style.
void frmMain::SetDispFontSize(double size)
{
    if (size <= 0)
        return;
    QFont font = txtDisp->font();
    font.setPointSizeF(size);
    applyDispFont(font);
}

// Fits the preview to one line. The measuring box takes the size box's value and the preview's
// style. When one line needs more than PreviewHeight twips, smaller sizes are tried down to
// SizeScrollBar::Max. The preview then gets the fitted size, the measuring box's family and style,
// and the measured height.
void frmMain::CheckAndChangeHeight()
{
    txtCheckHeight.Text = txtDisp->toPlainText();
    // SetFontSize ignores a value of 0 or less, so the measuring box then keeps its previous size.
    txtCheckHeight.SetFontSize(Val(txtFontSize->text()));
    txtCheckHeight.SetFontItalic(txtDisp->font().italic());
    txtCheckHeight.SetFontBold(txtDisp->font().bold());
    // A size that rounds to nothing (".4") is shown at the smallest size.
    int size = std::clamp(RoundHalfEven(Val(txtFontSize->text())), SizeScrollBar::Max,
                          SizeScrollBar::Min);
    int h = txtCheckHeight.Height();
    if (h > PreviewHeight) {
        // The busy state and status text are shown and painted before the search starts, because
        // it can try many sizes.
        setBusy(true);
        lblStatusBar->setText(QStringLiteral(" Size too large; finding maximum size for the font..."));
        QCoreApplication::processEvents();
        h = txtCheckHeight.Height();
        // n only bounds the number of tries, to at most h - PreviewHeight + 1. For example, 72
        // points needing 2400 twips tries 71, 70 and so on, and stops at the first size whose
        // height is 1875 twips or less.
        for (int n = h; n >= PreviewHeight && size > SizeScrollBar::Max; --n) {
            --size;
            txtCheckHeight.SetFontSize(size);
            // Setting the height back to PreviewHeight makes Height() report PreviewHeight or what
            // one line of the new size needs, whichever is larger.
            txtCheckHeight.SetHeight(PreviewHeight);
            if (txtCheckHeight.Height() <= PreviewHeight)
                break;
        }
        lblStatusBar->clear();
        setBusy(false);
    }
    setSizeText(*txtFontSize, QString::number(size));
    // The preview is made as tall as the measuring box, converted at the widget's vertical dpi.
    txtDisp->setFixedHeight(TwipsToPixels(txtCheckHeight.Height(), logicalDpiY()));
    QFont font = txtDisp->font();
    font.setPointSizeF(size);
    font.setFamily(txtCheckHeight.FontName());
    font.setItalic(txtCheckHeight.FontItalic());
    font.setBold(txtCheckHeight.FontBold());
    applyDispFont(font);
}

void frmMain::vscSize_Change()
{
    // Errors are caught and reported once the busy state is cleared, since CheckAndChangeHeight
    // may have set it.
    const auto failure = Trapped([this] {
        setSizeText(*txtFontSize, QString::number(vscSize->Value()));
        QCoreApplication::processEvents();
        const double requested = Val(txtFontSize->text());
        if (requested > 0) {
            txtCheckHeight.SetFontSize(requested);
            // Only a size too tall for the preview goes through the search; other sizes are
            // applied directly.
            if (txtCheckHeight.Height() > PreviewHeight)
                CheckAndChangeHeight();
            else
                SetDispFontSize(requested);
        }
        // The scroll bar follows the size actually shown, rounded half to even (12.5 gives 12). It
        // is set only when it differs, and clamped with SizeScrollBar::Max as the lower bound.
        const int shown = RoundHalfEven(txtDisp->font().pointSizeF());
        if (shown != vscSize->Value())
            vscSize->SetValue(std::clamp(shown, SizeScrollBar::Max, SizeScrollBar::Min));
    });
    if (failure) {
        setBusy(false);
        ReportError(m_services.dialogs, *failure);
    }
}

void frmMain::txtFontSize_KeyPress(int &KeyAscii)
{
    // Enter is swallowed here; KeyDown acts on it.
    if (KeyAscii == 13)
        KeyAscii = 0;
}

void frmMain::txtFontSize_KeyDown(int &KeyCode, int &Shift)
{
    (void)Shift;
    // Enter with a numeric size applies it as leaving the box would, then selects all the text
    // again as gaining the focus does.
    if (KeyCode != 13 || !IsNumeric(txtFontSize->text()))
        return;
    txtFontSize_LostFocus();
    QCoreApplication::processEvents();
    txtFontSize_GotFocus();
    const int size = RoundHalfEven(Val(txtFontSize->text()));
    const auto failure = Trapped([&] {
        if (size != vscSize->Value())
            vscSize->SetValue(size);
    });
    if (failure)
        ReportError(m_services.dialogs, *failure);
}

void frmMain::txtFontSize_GotFocus()
{
    txtFontSize->selectAll();
}

void frmMain::txtFontSize_LostFocus()
{
    const auto failure = Trapped([this] {
        const double requested = Val(txtFontSize->text());
        if (requested > 0) {
            // CheckAndChangeHeight gives the preview the measuring box's bold and italic, so the
            // preview's own style is saved here and put back afterwards.
            const bool bold = txtDisp->font().bold();
            const bool italic = txtDisp->font().italic();
            txtCheckHeight.SetFontSize(requested);
            CheckAndChangeHeight();
            QFont font = txtDisp->font();
            font.setBold(bold);
            font.setItalic(italic);
            applyDispFont(font);
        } else {
            // A size that Val reads as 0 or less is replaced by 12.
            txtFontSize->setText(QStringLiteral("12"));
        }
        // Whatever the size box now holds, fitted or reset, becomes the preview's size.
        SetDispFontSize(Val(txtFontSize->text()));
    });
    if (failure) {
        setBusy(false);
        ReportError(m_services.dialogs, *failure);
    }
}

void frmMain::txtDisp_GotFocus()
{
    txtDisp->selectAll();
}

void frmMain::txtFontName_Change()
{
    // Enabled only for a named font on tab 1 whose folder is not the fonts folder.
    selAddFontToWindows->setEnabled(!txtFontName->text().isEmpty() && Tab() == 1
                                    && m_g.FontDir != withTrailingSlash(filFile.Path()));
}

void frmMain::selIncreaseSize_Click()
{
    // Increasing stops at SizeScrollBar::Min, the largest size; decreasing stops at Max, the
    // smallest.
    if (vscSize->Value() != SizeScrollBar::Min)
        vscSize->SetValue(vscSize->Value() + 1);
}

void frmMain::selDecreaseSize_Click()
{
    if (vscSize->Value() != SizeScrollBar::Max)
        vscSize->SetValue(vscSize->Value() - 1);
}

void frmMain::filFile_Click()
{
    const auto failure = Trapped([this] {
        // An empty file list clears the name and the preview and does nothing more.
        if (filFile.ListCount() == 0) {
            txtFontName->clear();
            txtDisp->clear();
            return;
        }
        setBusy(true);
        const QString fileName = filFile.List(filFile.ListIndex());
        // Adding is enabled only when the fonts folder has no file of that name.
        selAddFontToWindows->setEnabled(!fileExists(m_g.FontDir + fileName));
        // The previous font's resource is unregistered, the change is broadcast, and its file is
        // deleted with errors ignored.
        if (!CurrentFontFile.isEmpty()) {
            const QString previous = m_g.AppDir + ResourceFileName(CurrentFontFile);
            m_services.fonts.RemoveFontResource(previous);
            m_services.fonts.BroadcastFontChange();
            IgnoringErrors([&] { deleteFile(previous); });
        }
        CurrentFontFile = fileName;
        const QString resource = m_g.AppDir + ResourceFileName(fileName);
        // A leftover resource of the same name is deleted first, so the resource is created anew.
        IgnoringErrors([&] { deleteFile(resource); });
        // Paths keep their case: a lower-cased path can name another file.
        lblFileName->setText(withTrailingSlash(filFile.Path()) + fileName);
        m_services.fonts.CreateScalableFontResource(0, resource, lblFileName->text(), QString());
        // The face name is read only when a resource was created; otherwise the name box keeps its
        // text.
        if (fileExists(resource))
            txtFontName->setText(ReadFOTFaceName(resource, txtTemp));
        PreviewTTFFile();
        if (!grdFiles->Model().Text().isEmpty())
            setBusy(false);
    });
    if (failure) {
        setBusy(false);
        ReportError(m_services.dialogs, *failure);
    }
}

void frmMain::PreviewTTFFile()
{
    const auto failure = Trapped([this] {
        if (txtFontName->text().isEmpty()) {
            txtDisp->clear();
            QCoreApplication::processEvents();
            return;
        }
        // The shown text is kept for the new font; an empty preview does not overwrite the saved
        // text.
        if (!txtDisp->toPlainText().isEmpty())
            m_g.SavedSampleText = txtDisp->toPlainText();
        CurrentFontFile = filFile.List(filFile.ListIndex());
        CurrentFOTFile = ResourceFileName(CurrentFontFile);
        const QString resource = m_g.AppDir + CurrentFOTFile;
        const QString fontPath = lblFileName->text();
        IgnoringErrors([&] { deleteFile(resource); });
        m_services.fonts.CreateScalableFontResource(0, resource, fontPath, QString());
        m_services.fonts.AddFontResource(resource);
        m_services.fonts.BroadcastFontChange();

        // A file that is not a usable font has no resource: the previous
        // typeface is shown again with the style it had.
        bool bold = txtDisp->font().bold();
        bool italic = txtDisp->font().italic();
        // Style is read from the resource when one exists.
        if (fileExists(resource)) {
            bold = m_services.styleReader.GetBold(resource) != 0;
            italic = m_services.styleReader.GetItalic(resource) != 0;
        }
        txtCheckHeight.SetFontName(txtTemp);
        CheckAndChangeHeight();
        QFont font = txtDisp->font();
        font.setBold(bold);
        font.setItalic(italic);
        // The fitted size is applied again with the file's style; a size that rounds to 0 leaves
        // the font's size as it is.
        const int size = RoundHalfEven(Val(txtFontSize->text()));
        if (size > 0)
            font.setPointSizeF(size);
        applyDispFont(font);

        // With /dispfont on the command line, the font's family name is shown instead of the saved
        // text; with no saved text, AllCharactersText is shown.
        if (!m_g.SavedSampleText.isEmpty()) {
            if (m_g.CommandLine.contains(QLatin1String("/dispfont")))
                txtDisp->setPlainText(txtDisp->font().family());
            else
                txtDisp->setPlainText(m_g.SavedSampleText);
        } else {
            txtDisp->setPlainText(AllCharactersText);
        }
        QCoreApplication::processEvents();
    });
    if (failure) {
        setBusy(false);
        ReportError(m_services.dialogs, *failure);
    }
}

} // namespace glyphor
