#pragma once

#include "app/frm_main.h"

#include <QAction>

#include <vector>

namespace glyphor::test {

// The main window's working state that has no control to find by name: the
// current font file, the dynamic menu arrays, the hidden lists and the check
// pictures. Controls are reached through MainWindowControls instead.
class MainWindowProbe
{
public:
    static QString CurrentFontFile(const frmMain &w) { return w.CurrentFontFile; }
    static QString CurrentFOTFile(const frmMain &w) { return w.CurrentFOTFile; }
    static QString LastInstalledTypeface(const frmMain &w) { return w.LastInstalledTypeface; }
    // The second name of the font file shown (the hidden txtTemp).
    static QString txtTemp(const frmMain &w) { return w.txtTemp; }
    static const std::vector<QAction *> &selSites(const frmMain &w) { return w.selSites; }
    static const std::vector<QAction *> &selDesc(const frmMain &w) { return w.selDesc; }
    static CheckedListBox &FontsCheckList(frmMain &w) { return w.FontsCheckList; }
    static CheckedListBox &FilesCheckList(frmMain &w) { return w.FilesCheckList; }
    static FileListBox &filFile(frmMain &w) { return w.filFile; }
    static qint64 checkedHandle(const frmMain &w) { return w.imgChecked.cacheKey(); }
    static qint64 uncheckedHandle(const frmMain &w) { return w.imgUnchecked.cacheKey(); }
    // The refresh command, which the window leaves disabled after its load.
    static void selRefreshTypefaceList_Click(frmMain &w) { w.selRefreshTypefaceList_Click(); }
    static void CheckAndChangeHeight(frmMain &w) { w.CheckAndChangeHeight(); }
    // The copy command itself: its menu item is disabled with nothing checked.
    static void selCopytoDisk_Click(frmMain &w) { w.selCopytoDisk_Click(); }
    // The remove command itself: its menu item is disabled while nothing
    // checked can be removed.
    static void selRemoveFonts_Click(frmMain &w) { w.selRemoveFonts_Click(); }
};

} // namespace glyphor::test
