// The main window's sample-text commands.
#include "app/error_advice.h"
#include "app/error_trap.h"
#include "app/frm_main.h"
#include "app/globals.h"
#include "preview/frm_text.h"
#include "preview/sample_texts.h"

#include <QAction>
#include <QPlainTextEdit>

namespace glyphor {

void frmMain::selShowAllChars_Click()
{
    txtDisp->setPlainText(AllCharactersText);
}

void frmMain::selTheQuick_Click()
{
    txtDisp->setPlainText(TheQuickText);
}

// An index outside selDesc is ignored.
void frmMain::selDesc_Click(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(selDesc.size()))
        return;
    const QString caption = selDesc[static_cast<std::size_t>(Index)]->text();
    // A missing or unreadable text file leaves the preview text as it is.
    const auto failure = Trapped([&] {
        // When no record matches, the text is empty and the preview is cleared; a missing or empty
        // file leaves the preview as it is.
        const auto text = CustomTextFor(m_g.AppDir + QStringLiteral("text.txt"), caption);
        if (text)
            txtDisp->setPlainText(*text);
    });
    if (failure)
        ReportError(m_services.dialogs, *failure);
}

void frmMain::selARCST_Click()
{
    frmText dialog(m_services, this);
    dialog.exec();
    // The menu is rebuilt from the dialog's titles after it closes, however it was closed.
    RebuildCustomTextMenu(dialog.ListTitles());
}

} // namespace glyphor
