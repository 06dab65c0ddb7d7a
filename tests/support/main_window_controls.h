#pragma once

#include <QWidget>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;

namespace glyphor {
class DirListBox;
class DriveListBox;
class Grid;
class SizeScrollBar;
} // namespace glyphor

namespace glyphor::test {

// The main window's controls and menu commands, found by their object names
// (equal to the control names). A control that is missing fails the test.
struct MainWindowControls
{
    explicit MainWindowControls(QWidget &window);

    QTabWidget *tabBy;
    QWidget *Picture1;
    Grid *grdFonts;
    QWidget *Picture2;
    Grid *grdFiles;
    DirListBox *dirDirectory;
    DriveListBox *drvDrive;
    QLabel *lblFileName;
    QLabel *lblFIIW;
    QGroupBox *Frame1;
    QLabel *lblFontName;
    QLineEdit *txtFontName;
    QLabel *Label1_0;
    QLineEdit *txtFontSize;
    SizeScrollBar *vscSize;
    QPlainTextEdit *txtDisp;
    QLabel *lblStatusBar;

    QMenu *mnuFile;
    QMenu *selInternet;
    QAction *selCharMap;
    QAction *selControlPanel;
    QAction *selExit;
    QAction *selCut;
    QAction *selCopy;
    QAction *selPaste;
    QMenu *mnufont;
    QAction *selCopytoDisk;
    QAction *selAddFontToWindows;
    QAction *selPrint;
    QAction *selFindFont;
    QAction *selPrinterSetup;
    QAction *selShowFontCount;
    QAction *selCheckAll;
    QAction *selUncheckAll;
    QMenu *h23;
    QAction *mnufontInst;
    QAction *selFontFiles;
    QMenu *selSampleText;
    QAction *selShowAllChars;
    QAction *selTheQuick;
    QAction *selARCST;
    QAction *selChangetoFontDir;
    QAction *selIncreaseSize;
    QAction *selDecreaseSize;
    QAction *selRefreshTypefaceList;
    QAction *selTechnicalSupport;
    QAction *selAbout;
};

// The controls of window, looked up afresh.
MainWindowControls ui(QWidget &window);

} // namespace glyphor::test
