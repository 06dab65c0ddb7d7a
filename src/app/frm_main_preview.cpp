// The main window's preview pane: showing a font file through a temporary
// font resource, fitting the point size so one line fits the box, and the
// sample-text commands.
#include "app/frm_main.h"

#include "base/conversions.h"
#include "base/error_advice.h"
#include "base/error_trap.h"
#include "base/form_tools.h"
#include "base/globals.h"
#include "base/key_codes.h"
#include "base/twips.h"
#include "catalog/fot_reader.h"
#include "catalog/grid.h"
#include "catalog/grid_model.h"
#include "platform/files.h"
#include "platform/font_style_reader.h"
#include "platform/font_system.h"
#include "preview/frm_text.h"
#include "preview/sample_text_box.h"
#include "preview/sample_texts.h"
#include "preview/size_scroll_bar.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

namespace glyphor {

namespace {

// Writes the size box only when its text changes: a line edit given its own
// text again drops the selection, and Enter must leave the size selected.
void setSizeText(QLineEdit &box, const QString &text)
{
    if (box.text() != text)
        box.setText(text);
}

} // namespace

void frmMain::applyDispFont(const QFont &font)
{
    if (!(font == txtDisp->font()))
        txtDisp->setFont(font);
}

void frmMain::SetDispFontSize(double size)
{
    if (size <= 0)
        return;
    QFont font = txtDisp->font();
    font.setPointSizeF(size);
    applyDispFont(font);
}

void frmMain::CheckAndChangeHeight()
{
    FitAndShow(txtDisp->font().bold(), txtDisp->font().italic());
}

// CheckAndChangeHeight with the measuring box in the given style; the
// preview takes the measuring box's font.
void frmMain::FitAndShow(bool bold, bool italic)
{
    txtCheckHeight.Text = txtDisp->toPlainText();
    txtCheckHeight.SetFontSize(Val(txtFontSize->text()));
    txtCheckHeight.SetFontItalic(italic);
    txtCheckHeight.SetFontBold(bold);
    // A size that rounds to nothing (".4") is shown at the smallest size.
    int size = std::clamp(RoundHalfEven(Val(txtFontSize->text())), SmallestPointSize,
                          LargestPointSize);
    if (txtCheckHeight.Height() > m_previewHeight) {
        BusyPointer busy(*this);
        lblStatusBar->setText(QStringLiteral(" Size too large; finding maximum size for the font..."));
        QCoreApplication::processEvents();
        size = FitPointSize(txtCheckHeight, size, m_previewHeight);
        lblStatusBar->clear();
    }
    setSizeText(*txtFontSize, QString::number(size));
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
    RunHandler(*this, m_services.dialogs, [this] {
        setSizeText(*txtFontSize, QString::number(vscSize->Size()));
        QCoreApplication::processEvents();
        const double requested = Val(txtFontSize->text());
        if (requested > 0) {
            txtCheckHeight.SetFontSize(requested);
            if (txtCheckHeight.Height() > m_previewHeight)
                CheckAndChangeHeight();
            else
                SetDispFontSize(requested);
        }
        const int shown = RoundHalfEven(txtDisp->font().pointSizeF());
        if (shown != vscSize->Size())
            vscSize->SetSize(std::clamp(shown, SmallestPointSize, LargestPointSize));
    });
}

void frmMain::txtFontSize_KeyPress(int &KeyAscii)
{
    if (KeyAscii == KeyReturn)
        KeyAscii = 0;
}

void frmMain::txtFontSize_KeyDown(int &KeyCode, int &Shift)
{
    (void)Shift;
    if (KeyCode != KeyReturn || !IsNumeric(txtFontSize->text()))
        return;
    txtFontSize_LostFocus();
    QCoreApplication::processEvents();
    txtFontSize_GotFocus();
    const int size = RoundHalfEven(Val(txtFontSize->text()));
    RunHandler(*this, m_services.dialogs, [&] {
        if (size != vscSize->Size())
            vscSize->SetSize(size);
    });
}

void frmMain::txtFontSize_GotFocus()
{
    txtFontSize->selectAll();
}

void frmMain::txtFontSize_LostFocus()
{
    RunHandler(*this, m_services.dialogs, [this] {
        const double requested = Val(txtFontSize->text());
        if (requested > 0) {
            const bool bold = txtDisp->font().bold();
            const bool italic = txtDisp->font().italic();
            txtCheckHeight.SetFontSize(requested);
            CheckAndChangeHeight();
            QFont font = txtDisp->font();
            font.setBold(bold);
            font.setItalic(italic);
            applyDispFont(font);
        } else {
            txtFontSize->setText(QStringLiteral("12"));
        }
        SetDispFontSize(Val(txtFontSize->text()));
    });
}

void frmMain::txtDisp_GotFocus()
{
    txtDisp->selectAll();
}

void frmMain::txtFontName_Change()
{
    selAddFontToWindows->setEnabled(!txtFontName->text().isEmpty() && Tab() == 1
                                    && m_g.FontDir != withTrailingSlash(filFile.Path()));
}

void frmMain::selIncreaseSize_Click()
{
    if (vscSize->Size() != LargestPointSize)
        vscSize->SetSize(vscSize->Size() + 1);
}

void frmMain::selDecreaseSize_Click()
{
    if (vscSize->Size() != SmallestPointSize)
        vscSize->SetSize(vscSize->Size() - 1);
}

void frmMain::filFile_Click()
{
    RunHandler(*this, m_services.dialogs, [this] {
        if (filFile.ListCount() == 0) {
            // Kept, so the next folder with fonts shows it again.
            if (!txtDisp->toPlainText().isEmpty())
                m_g.SavedSampleText = txtDisp->toPlainText();
            txtFontName->clear();
            txtDisp->clear();
            return;
        }
        BusyPointer busy(*this);
        const QString fileName = filFile.List(filFile.ListIndex());
        selAddFontToWindows->setEnabled(!fileExists(m_g.FontDir + fileName));
        if (!CurrentFontFile.isEmpty()) {
            const QString previous = m_g.AppDir + ResourceFileName(CurrentFontFile);
            m_services.fonts.RemoveFontResource(previous);
            m_services.fonts.BroadcastFontChange();
            IgnoringErrors([&] { deleteFile(previous); });
        }
        CurrentFontFile = fileName;
        const QString resource = m_g.AppDir + ResourceFileName(fileName);
        IgnoringErrors([&] { deleteFile(resource); });
        // Paths keep their case: a lower-cased path can name another file.
        lblFileName->setText(withTrailingSlash(filFile.Path()) + fileName);
        m_services.fonts.CreateScalableFontResource(0, resource, lblFileName->text(), QString());
        if (fileExists(resource))
            txtFontName->setText(ReadFOTFaceName(resource, txtTemp));
        PreviewTTFFile();
    });
}

void frmMain::PreviewTTFFile()
{
    RunHandler(*this, m_services.dialogs, [this] {
        if (txtFontName->text().isEmpty()) {
            txtDisp->clear();
            QCoreApplication::processEvents();
            return;
        }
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
        if (fileExists(resource)) {
            bold = m_services.styleReader.GetBold(resource) != 0;
            italic = m_services.styleReader.GetItalic(resource) != 0;
        }
        // The second name is shared by every file of a family (and by the
        // installed fonts of it); the resource's own family selects this
        // file's face alone. A file that made no resource shows the previous
        // face again.
        if (const QString face = m_services.fonts.FaceFamily(resource); !face.isEmpty()) {
            txtCheckHeight.SetFontName(face);
            // The size is fitted in the previous file's style. A family of
            // its own is one face, which every style asked for draws, only
            // slanted or thickened: its lines are as high in the file's own
            // style. Fitted in that style, the measuring box and the preview
            // ask for the same font, which Qt then sets up once (each set-up
            // searches all installed fonts).
            FitAndShow(bold, italic);
        } else {
            CheckAndChangeHeight();
        }
        QFont font = txtDisp->font();
        font.setBold(bold);
        font.setItalic(italic);
        const int size = RoundHalfEven(Val(txtFontSize->text()));
        if (size > 0)
            font.setPointSizeF(size);
        applyDispFont(font);

        if (!m_g.SavedSampleText.isEmpty()) {
            if (m_g.CommandLine.contains(QLatin1String("/dispfont")))
                txtDisp->SetText(txtTemp);
            else
                txtDisp->SetText(m_g.SavedSampleText);
        } else {
            txtDisp->SetText(AllCharactersText);
        }
        QCoreApplication::processEvents();
    });
}

void frmMain::selShowAllChars_Click()
{
    txtDisp->SetText(AllCharactersText);
}

void frmMain::selTheQuick_Click()
{
    txtDisp->SetText(TheQuickText);
}

void frmMain::selDesc_Click(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(selDesc.size()))
        return;
    const QString caption = selDesc[static_cast<std::size_t>(Index)]->text();
    // A missing or unreadable text file leaves the preview text as it is.
    RunHandler(*this, m_services.dialogs, [&] {
        const auto text = CustomTextFor(m_g.AppDir + QStringLiteral("text.txt"), caption);
        if (text)
            txtDisp->SetText(*text);
    });
}

// The shape of every dialog the window opens: the dialog gets plain values
// and reports through its signals; the window acts on what it reports once
// the modal run ends.
void frmMain::selARCST_Click()
{
    frmText dialog(m_services, this);
    connect(&dialog, &frmText::closing, this, &frmMain::RebuildCustomTextMenu);
    dialog.exec();
}

} // namespace glyphor
