#pragma once

#include "base/font_files.h"
#include "base/services.h"
#include "catalog/checked_list_box.h"
#include "catalog/file_list_box.h"
#include "catalog/sorted_list.h"
#include "platform/activation_token.h"
#include "preview/measuring_box.h"

#include <QImage>
#include <QMainWindow>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QDropEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;

namespace glyphor {

class DirListBox;
class DriveListBox;
class Grid;
class SampleTextBox;
class PrintDocument;
struct PrintRunInput;
class SizeScrollBar;
struct BrowserContext;
struct Globals;

namespace test {
class MainWindowProbe;
}

// The main window: the two catalog views on their tabs, the preview pane,
// the status line and the whole menu bar. Its controls are private; each
// has an object name equal to its name.
//
// The handlers are split by area: frm_main.cpp builds the window, loads and
// unloads it and holds the menus' small commands; frm_main_catalog.cpp the
// two views, their tabs and the checked lists; frm_main_preview.cpp the
// preview pane and the sample texts; frm_main_web.cpp the Internet menu.
//
// A dialog is opened by a handler here with plain values (services, texts,
// the tab shown) and reports back through its own signals or return values;
// no dialog sees this class. See selARCST_Click for the shape: the modal
// dialog runs, and the menu it changes is rebuilt from what it reports.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmMain(Services &services, QWidget *parent = nullptr);
    ~frmMain() override;
    Q_DISABLE_COPY_MOVE(frmMain)

    // Builds the catalog, restores the settings and fills the dynamic menus.
    // whenPlaced runs once the window has its place and size, before the
    // lists are filled: the start-up shows the window there.
    void Form_Load(const std::function<void()> &whenPlaced = {});
    // Saves the settings and releases the temporary font resources.
    void Form_Unload();

    // The tab shown (0 installed typefaces, 1 font files).
    int Tab() const;
    // Raises RuntimeError 380 for a tab that does not exist.
    void SetTab(int tab);
    QString TabCaption(int tab) const;

    // frm_main_open.cpp: font files and folders given from outside (the
    // command line, another start, a drop). Opens the font files view at
    // the first folder given, or at the folder of the first font file given
    // with that file highlighted and previewed; further font files of that
    // folder are checked. A path that does not exist or is no font file is
    // reported in "Please Note".
    void OpenPaths(const QStringList &paths);
    // A hand-over from another start: raises and activates the window (with
    // the other start's token where the desktop gave it one) and opens paths
    // as soon as no dialog or command is at work.
    void OpenFromOutside(const QStringList &paths, const ActivationToken &token = {});
    // A folder, or a font file by its name: what a drop may bring.
    static bool IsOpenablePath(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class test::MainWindowProbe;

    // frm_main.cpp: the window, its menus, load and unload.
    void createControls();
    void createMenus();
    void placeControls();
    void watchControls();
    void showTabControls(int tab);
    // Creates elements 1.. of a dynamic menu array after its element 0.
    void fillDynamicMenu(QMenu *menu, std::vector<QAction *> &items, const QStringList &captions,
                         const std::function<void(int)> &onClick);
    void readDynamicMenuFile(const QString &fileName, QMenu *menu,
                             std::vector<QAction *> &items, const std::function<void(int)> &onClick);
    // Starts the first of candidates found; none found is error 53.
    void startFirstProgram(const QStringList &candidates);
    // The caption of the typeface name box.
    void SetTypefaceCaption(const QString &caption);
    // The frame's top-left corner in the normal state: where a maximised
    // window goes back to.
    QPoint normalFramePosition() const;
    int windowTopTwips() const;
    int windowLeftTwips() const;

    void selExit_Click();
    void mnufont_Click();
    void selCharMap_Click();
    void selControlPanel_Click();
    void selAbout_Click();
    void selTechnicalSupport_Click();
    void EditCut();
    void EditCopy();
    void EditPaste();

    // frm_main_catalog.cpp: the installed typefaces, the font files view,
    // the view tabs and the checked lists.
    void selRefreshTypefaceList_Click();
    void grdFonts_Click();
    void grdFonts_KeyDown(int &KeyCode, int &Shift);
    void grdFonts_KeyUp(int &KeyCode, int &Shift);
    void grdFiles_Click();
    void grdFiles_KeyDown(int &KeyCode, int &Shift);
    void grdFiles_KeyUp(int &KeyCode, int &Shift);
    void drvDrive_Change();
    void drvDrive_KeyDown(int &KeyCode, int &Shift);
    void dirDirectory_Change();
    void dirDirectory_KeyDown(int &KeyCode, int &Shift);
    void filFile_PathChange();
    void selChangetoFontDir_Click();
    void tabBy_Click(int PreviousTab);
    void selCheckAll_Click();
    void selUncheckAll_Click();
    void selShowFontCount_Click();
    void mnufontInst_Click();
    void selFontFiles_Click();
    // The host form's forwarding of a checked list's grid events.
    void gridClick(Grid &grid, CheckedListBox &list, void (frmMain::*textAction)());
    void gridKeyDown(Grid &grid, CheckedListBox &list, int &KeyCode, int &Shift);
    bool previewsOnKeyUp(Grid &grid, int KeyCode);
    void checkAllRows(bool check);
    void previewSelectedTypeface();
    // Rebuilds the installed list and highlights the typeface the preview
    // shows (in the files view: the one it shows again on return).
    void refillInstalledTypefaces();
    void restoreSavedSampleText();
    void showFontFileRow();
    // A typeface or file the preview cannot show: empty boxes and a note.
    void showUndisplayable();
    // Writes a tab's caption, with the number of its fonts or without.
    void showTabCaption(int tab, bool withCount);

    // frm_main_web.cpp: the Internet menu, its sites and the browser.
    BrowserContext browserContext();
    void selVisit_Click();
    void selAddSite_Click();
    void selIB_Click();
    void selSites_Click(int Index);
    // Replaces the site items after the sites dialog closes.
    void RebuildSiteMenu(const QStringList &names);

    // frm_main_preview.cpp: the preview pane and the sample texts.
    void CheckAndChangeHeight();
    void FitAndShow(bool bold, bool italic);
    void PreviewTTFFile();
    void filFile_Click();
    void vscSize_Change();
    void txtFontSize_KeyPress(int &KeyAscii);
    void txtFontSize_KeyDown(int &KeyCode, int &Shift);
    void txtFontSize_GotFocus();
    void txtFontSize_LostFocus();
    void txtDisp_GotFocus();
    void txtFontName_Change();
    void selIncreaseSize_Click();
    void selDecreaseSize_Click();
    void selShowAllChars_Click();
    void selTheQuick_Click();
    void selARCST_Click();
    void selDesc_Click(int Index);
    // frm_main_print.cpp: printing and installing a font file.
    void selPrint_Click();
    void selPrinterSetup_Click();
    void selAddFontToWindows_Click();
    // What a print run reads from the view shown.
    PrintRunInput printRunInput() const;

    // Replaces the custom-text items after the dialog closes.
    void RebuildCustomTextMenu(const QStringList &titles);
    void SetDispFontSize(double size);
    // Gives the preview box a font. Each new font costs a search of the font
    // database, so a change is made once, with all its parts, and only when
    // the font really differs.
    void applyDispFont(const QFont &font);

    // frm_main_copy.cpp: copying the files of the checked typefaces.
    void selCopytoDisk_Click();

    // frm_main_compare.cpp: the sample text in every font of the view.
    void selCompare_Click();
    void showComparedFont(int row);
    void checkComparedFonts(const QList<int> &rows);

    // frm_main_find.cpp: the search for font files.
    void selFindFont_Click();

    // frm_main_info.cpp: what a font is, and removing fonts the user
    // installed.
    void createFontInfoMenus();
    void selFontInfo_Click();
    void selRemoveFonts_Click();
    // Offers "Remove from my fonts" only when something checked can go.
    void updateRemoveFonts();
    // The full paths of the checked rows of the font files view.
    QStringList checkedFontFiles() const;

    // frm_main_layout.cpp: the window's size.
    // The client area of the design, before the window grows.
    QSize FirstClientSize() const;
    // Places the controls for the client area's size: the design's places at
    // the first size, the extra room to the lists, the preview box and the
    // status line beyond it.
    void layoutControls();
    // The stored size (twips), when it is one and some screen holds it.
    void restoreWindowSize(const QString &width, const QString &height);
    void saveWindowSize(const std::function<void(const QString &, const QString &)> &save) const;

    // frm_main_open.cpp: opening from outside and drops.
    bool isFreeForOpening() const;
    void openPendingPaths();
    // Accepts a drag of font files and folders only.
    bool acceptDrag(QDropEvent &event);
    // A drag or drop over the window or any of its controls; false for
    // other events.
    bool dragEvent(QEvent &event);

    Services &m_services;
    Globals &m_g;
    bool m_unloaded = false;
    // Where the client area stood inside the frame while the window was last
    // shown in its normal state.
    QPoint m_normalFrameOffset;
    // The settings the load restored. Only these are saved at exit: a
    // setting the load never reached keeps its stored value.
    QSet<QString> m_loadedSettings;
    int m_previousTab = 0;

    // Controls.
    QTabWidget *tabBy = nullptr;
    QWidget *Picture1 = nullptr;
    Grid *grdFonts = nullptr;
    QWidget *Picture2 = nullptr;
    Grid *grdFiles = nullptr;
    DirListBox *dirDirectory = nullptr;
    DriveListBox *drvDrive = nullptr;
    QLabel *lblFileName = nullptr;
    QLabel *lblFIIW = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLabel *lblFontName = nullptr;
    QLineEdit *txtFontName = nullptr;
    QLabel *Label1_0 = nullptr;
    QLineEdit *txtFontSize = nullptr;
    SizeScrollBar *vscSize = nullptr;
    SampleTextBox *txtDisp = nullptr;
    QLabel *lblStatusBar = nullptr;

    // Hidden working controls and state.
    SortedList lstFonts;
    SortedList lstDupes;
    FileListBox filFile{FontFilePattern};
    FileListBox filFOT{QStringLiteral("*.FOT")};
    FileListBox filFonts{QStringLiteral("*.TTF")};
    QString txtTemp;
    MeasuringBox txtCheckHeight;
    QImage imgChecked;
    QImage imgUnchecked;
    CheckedListBox FontsCheckList;
    CheckedListBox FilesCheckList;
    QString CurrentFontFile;
    QString CurrentFOTFile;
    QString LastInstalledTypeface;
    QString TabSampleText;
    // The preview box's height in twips for the size fitting: the design's
    // 1875 at the first size, more in a larger window.
    int m_previewHeight = 1875;
    bool m_laidOut = false;
    bool m_refitPending = false;
    // Hand-overs waiting until the window is free.
    QList<QStringList> m_pendingOpen;
    // The print document all printing goes through.
    std::unique_ptr<PrintDocument> vsPrinter1;

    // Menus.
    QMenu *mnuFile = nullptr;
    QMenu *selInternet = nullptr;
    QAction *selVisit = nullptr;
    QAction *selAddSite = nullptr;
    QAction *selIB = nullptr;
    std::vector<QAction *> selSites;
    QAction *selCharMap = nullptr;
    QAction *selControlPanel = nullptr;
    QAction *selPrinterSetup = nullptr;
    QAction *selExit = nullptr;
    QMenu *mnuEdit = nullptr;
    QAction *selCut = nullptr;
    QAction *selCopy = nullptr;
    QAction *selPaste = nullptr;
    QMenu *mnufont = nullptr;
    QAction *selPrint = nullptr;
    QAction *selFindFont = nullptr;
    QAction *selCopytoDisk = nullptr;
    QAction *selAddFontToWindows = nullptr;
    QAction *selFontInfo = nullptr;
    QAction *selRemoveFonts = nullptr;
    QAction *selShowFontCount = nullptr;
    QAction *selCheckAll = nullptr;
    QAction *selUncheckAll = nullptr;
    QMenu *h23 = nullptr;
    QAction *mnufontInst = nullptr;
    QAction *selFontFiles = nullptr;
    QMenu *selSampleText = nullptr;
    QAction *selShowAllChars = nullptr;
    QAction *selTheQuick = nullptr;
    QAction *selARCST = nullptr;
    std::vector<QAction *> selDesc;
    QAction *selCompare = nullptr;
    QAction *selChangetoFontDir = nullptr;
    QAction *selIncreaseSize = nullptr;
    QAction *selDecreaseSize = nullptr;
    QAction *selRefreshTypefaceList = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *selTechnicalSupport = nullptr;
    QAction *selAbout = nullptr;
};

} // namespace glyphor
