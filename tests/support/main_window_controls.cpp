/*
 * Fills MainWindowControls by looking up each main-window control and menu command under the
 * object name equal to its member name. A missing or differently typed object throws
 * std::logic_error out of the constructor, so the test stops there instead of meeting a null
 * pointer later. ui() builds a new set on each call, so its pointers are those of the window as it
 * is at that moment.
 */
#include "main_window_controls.h"

#include "catalog/dir_list_box.h"
#include "catalog/drive_list_box.h"
#include "catalog/grid.h"
#include "preview/size_scroll_bar.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <stdexcept>

namespace glyphor::test {

namespace {

// findChild searches all descendants recursively, so controls nested in tabs or frames are found
// too; both the type and the name must match.
template<typename T>
T *named(QWidget &window, const char *name)
{
    auto *found = window.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        throw std::logic_error(std::string("the window has no control named ") + name);
    return found;
}

} // namespace

// #name turns the member into its own object name: GLYPHOR_FIND(Grid, grdFonts) becomes
// grdFonts(named<Grid>(window, "grdFonts")). Members are set in their declaration order, so the
// first missing one in that order is the one reported.
#define GLYPHOR_FIND(type, name) name(named<type>(window, #name))

MainWindowControls::MainWindowControls(QWidget &window)
    : GLYPHOR_FIND(QTabWidget, tabBy)
    , GLYPHOR_FIND(QWidget, Picture1)
    , GLYPHOR_FIND(Grid, grdFonts)
    , GLYPHOR_FIND(QWidget, Picture2)
    , GLYPHOR_FIND(Grid, grdFiles)
    , GLYPHOR_FIND(DirListBox, dirDirectory)
    , GLYPHOR_FIND(DriveListBox, drvDrive)
    , GLYPHOR_FIND(QLabel, lblFileName)
    , GLYPHOR_FIND(QLabel, lblFIIW)
    , GLYPHOR_FIND(QGroupBox, Frame1)
    , GLYPHOR_FIND(QLabel, lblFontName)
    , GLYPHOR_FIND(QLineEdit, txtFontName)
    , GLYPHOR_FIND(QLabel, Label1_0)
    , GLYPHOR_FIND(QLineEdit, txtFontSize)
    , GLYPHOR_FIND(SizeScrollBar, vscSize)
    , GLYPHOR_FIND(QPlainTextEdit, txtDisp)
    , GLYPHOR_FIND(QLabel, lblStatusBar)
    , GLYPHOR_FIND(QMenu, mnuFile)
    , GLYPHOR_FIND(QMenu, selInternet)
    , GLYPHOR_FIND(QAction, selCharMap)
    , GLYPHOR_FIND(QAction, selControlPanel)
    , GLYPHOR_FIND(QAction, selExit)
    , GLYPHOR_FIND(QAction, selCut)
    , GLYPHOR_FIND(QAction, selCopy)
    , GLYPHOR_FIND(QAction, selPaste)
    , GLYPHOR_FIND(QMenu, mnufont)
    , GLYPHOR_FIND(QAction, selCopytoDisk)
    , GLYPHOR_FIND(QAction, selAddFontToWindows)
    , GLYPHOR_FIND(QAction, selPrint)
    , GLYPHOR_FIND(QAction, selFindFont)
    , GLYPHOR_FIND(QAction, selPrinterSetup)
    , GLYPHOR_FIND(QAction, selShowFontCount)
    , GLYPHOR_FIND(QAction, selCheckAll)
    , GLYPHOR_FIND(QAction, selUncheckAll)
    , GLYPHOR_FIND(QMenu, h23)
    , GLYPHOR_FIND(QAction, mnufontInst)
    , GLYPHOR_FIND(QAction, selFontFiles)
    , GLYPHOR_FIND(QMenu, selSampleText)
    , GLYPHOR_FIND(QAction, selShowAllChars)
    , GLYPHOR_FIND(QAction, selTheQuick)
    , GLYPHOR_FIND(QAction, selARCST)
    , GLYPHOR_FIND(QAction, selChangetoFontDir)
    , GLYPHOR_FIND(QAction, selIncreaseSize)
    , GLYPHOR_FIND(QAction, selDecreaseSize)
    , GLYPHOR_FIND(QAction, selRefreshTypefaceList)
    , GLYPHOR_FIND(QAction, selTechnicalSupport)
    , GLYPHOR_FIND(QAction, selAbout)
{
}

#undef GLYPHOR_FIND

MainWindowControls ui(QWidget &window)
{
    return MainWindowControls(window);
}

} // namespace glyphor::test
