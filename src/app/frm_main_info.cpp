// The main window's Font information and Remove from my fonts commands.
#include "app/frm_main.h"

#include "base/form_tools.h"
#include "base/globals.h"
#include "catalog/grid.h"
#include "catalog/installed_typefaces.h"
#include "info/font_information.h"
#include "info/frm_font_info.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/font_info.h"
#include "platform/font_system.h"
#include "platform/installed_font_index.h"
#include "platform/process_launcher.h"
#include "platform/runtime_error.h"
#include "platform/trash.h"
#include "remove/font_removal.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <optional>

namespace glyphor {

namespace {

// The message box code that makes its second button (No) the default.
constexpr int DefaultSecondButton = 256;

} // namespace

// Adds the font information and removal actions to the font menu, both before selShowFontCount.
// Removal starts disabled until updateRemoveFonts finds something removable.
void frmMain::createFontInfoMenus()
{
    selFontInfo = new QAction(QStringLiteral("Font &information..."), mnufont);
    selFontInfo->setObjectName(QStringLiteral("selFontInfo"));
    selFontInfo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    addAction(selFontInfo); // keeps the shortcut alive while the menu is hidden
    selRemoveFonts = new QAction(QStringLiteral("&Remove from my fonts..."), mnufont);
    selRemoveFonts->setObjectName(QStringLiteral("selRemoveFonts"));
    selRemoveFonts->setEnabled(false);
    mnufont->insertAction(selShowFontCount, selFontInfo);
    mnufont->insertAction(selShowFontCount, selRemoveFonts);
    connect(selFontInfo, &QAction::triggered, this, &frmMain::selFontInfo_Click);
    connect(selRemoveFonts, &QAction::triggered, this, &frmMain::selRemoveFonts_Click);
}

// Full paths of the files view's checked files: the folder with a trailing slash plus each checked
// name. The list is empty when nothing is checked.
QStringList frmMain::checkedFontFiles() const
{
    QStringList paths;
    const QString folder = withTrailingSlash(filFile.Path());
    for (const QString &name : FilesCheckList.CheckedNames())
        paths.append(folder + name);
    return paths;
}

// Enables removal when at least one checked item can go. In the installed view that is a checked
// typeface that AnyTypefaceRemovable accepts for m_g.FontDir. In the files view it is a checked
// file lying in m_g.FontDir. A files view without a folder never enables it.
void frmMain::updateRemoveFonts()
{
    bool removable = false;
    if (Tab() == 0) {
        const QStringList checked = FontsCheckList.CheckedNames();
        removable = !checked.isEmpty()
                    && AnyTypefaceRemovable(m_services.fontInfo.InstalledFonts(), checked, m_g.FontDir);
    } else if (!filFile.Path().isEmpty()) {
        const QStringList checked = checkedFontFiles();
        removable = std::any_of(checked.cbegin(), checked.cend(), [this](const QString &path) {
            return liesInFolder(path, m_g.FontDir);
        });
    }
    selRemoveFonts->setEnabled(removable);
}

void frmMain::selFontInfo_Click()
{
    // The busy pointer is optional so that it can be released before any message box or dialog.
    std::optional<BusyPointer> busy(std::in_place, *this);
    RunHandler(*this, m_services.dialogs, [this, &busy] {
        const QLocale locale = QLocale::system();
        std::vector<InfoFace> faces;
        // In the installed view the typeface in the name box is looked up. In the files view it is
        // the file named in lblFileName, and only when the folder lists files.
        if (Tab() == 0) {
            const QString typeface = txtFontName->text();
            if (!typeface.isEmpty())
                faces = FacesOfTypeface(m_services.fontInfo, typeface, locale);
            // Only a named typeface with no faces gets this message. An empty name ends with the
            // status-line note below.
            if (faces.empty() && !typeface.isEmpty()) {
                busy.reset();
                m_services.dialogs.MsgBox(QStringLiteral("No font file is listed for the typeface '")
                                              + typeface + QStringLiteral("'."),
                                          Mb::Information, QStringLiteral("Font Information"));
                return;
            }
        } else if (filFile.ListCount() > 0 && !lblFileName->text().isEmpty()) {
            faces = FacesOfFontFile(m_services.fontInfo, lblFileName->text(), locale);
        }
        busy.reset();
        if (faces.empty()) {
            lblStatusBar->setText(QStringLiteral(" No font is shown."));
            return;
        }
        frmFontInfo dialog(std::move(faces), FormFont(m_services.fonts), this);
        // The folder opens in the desktop's program for folders, else with xdg-open. If neither is
        // found, a FileNotFound error is thrown, and the surrounding RunHandler reports it.
        connect(&dialog, &frmFontInfo::OpenFolder, this, [this](const QString &folder) {
            RunHandler(*this, m_services.dialogs, [this, &folder] {
                // The desktop's program for folders, else the desktop's opener.
                QString program = m_services.processes.FindExecutable(folder);
                if (program.isEmpty())
                    program = m_services.processes.FindProgram({QStringLiteral("xdg-open")});
                if (program.isEmpty())
                    throw RuntimeError(Err::FileNotFound);
                m_services.processes.StartDetached(program, {folder});
            });
        });
        dialog.exec();
    });
}

// Plans the removal for the shown view and explains it when there is nothing to remove. Otherwise
// it asks for confirmation, then moves the files to the trash and refreshes the lists when any
// were moved.
void frmMain::selRemoveFonts_Click()
{
    std::optional<BusyPointer> busy(std::in_place, *this);
    RunHandler(*this, m_services.dialogs, [this, &busy] {
        const RemovalPlan plan =
            Tab() == 0 ? PlanTypefaceRemoval(m_services.fontInfo.InstalledFonts(),
                                              FontsCheckList.CheckedNames(), m_g.FontDir)
                       : PlanFileRemoval(m_services.fontInfo, checkedFontFiles(), m_g.FontDir);
        busy.reset();
        if (plan.files.empty()) {
            m_services.dialogs.MsgBox(NothingRemovableText(plan), Mb::Information, RemovalTitle());
            return;
        }
        // Adding DefaultSecondButton makes No the default answer; any answer other than Yes stops
        // here.
        if (m_services.dialogs.MsgBox(RemovalConfirmationText(plan, m_g.FontDir),
                                      Mb::YesNo + Mb::Question + DefaultSecondButton, RemovalTitle())
            != MbResult::Yes)
            return;

        // The busy pointer returns for the move and the refills.
        busy.emplace(*this);
        const RemovalOutcome outcome = MovePlannedFilesToTrash(m_services.trash, plan);
        if (outcome.moved > 0) {
            // The font change is broadcast before the typefaces are loaded again.
            m_services.fonts.BroadcastFontChange();
            LoadInstalledTypefaces(m_services.fonts, lstFonts, grdFonts->Model());
            FillCheckedList(lstFonts, FontsCheckList);
            if (selShowFontCount->isChecked())
                showTabCaption(0, true);
            // In the files view the folder is read again and the grid refilled from it.
            if (Tab() == 1) {
                filFile.Refresh();
                filFile_PathChange();
                if (selShowFontCount->isChecked())
                    showTabCaption(1, true);
            }
        }
        lblStatusBar->setText(RemovalStatusText(outcome.moved));
        busy.reset();
        // Removal stays disabled until updateRemoveFonts enables it again.
        selRemoveFonts->setEnabled(false);
        // Files that could not be moved are reported after the status line is set.
        if (!outcome.failures.isEmpty())
            m_services.dialogs.MsgBox(RemovalFailureText(outcome), Mb::Exclamation, RemovalTitle());
    });
}

} // namespace glyphor
