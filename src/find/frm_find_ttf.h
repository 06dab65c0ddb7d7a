#pragma once

#include "find/font_file_search.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QListWidget>

#include <array>
#include <utility>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace glyphor {

class DirListBox;
class DriveListBox;
class PictureBox;
struct Services;

// A list box whose horizontal scroll range is set, not taken from its
// entries: the width in pixels that scrolls into view, 0 for none.
class ExtentListBox : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExtentListBox)

public:
    explicit ExtentListBox(QWidget *parent = nullptr);

    int HorizontalExtent() const { return m_extent; }
    void SetHorizontalExtent(int pixels);

private:
    class ExtentDelegate;
    int m_extent = 0;
};

// Fits list's horizontal scroll range to its entry with the most characters
// (the first of them when several are as long), measured in form's font;
// an empty list gets none.
void SetListHorizontalExtent(ExtentListBox &list, const QWidget &form);

// The "Find a font file" dialog: a search for TrueType font files below a
// folder whose file name or typeface name contains a text, in four steps,
// and the printing of the matches. A fresh dialog is made for each opening;
// closing it stores the folder in FindPath.
class frmFindTTF : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmFindTTF)

public:
    explicit frmFindTTF(Services &services, QWidget *parent = nullptr);
    ~frmFindTTF() override;

    // Collects the sub-folders of StartPath into the search's folder list.
    void SearchDirs(const QString &StartPath);

    bool Searching() const { return m_searching; }
    // The longest time the search kept the events waiting, in milliseconds,
    // measured over the last search.
    qint64 LongestEventGap() const { return m_longestGap; }

    // Esc: Cancel while searching, else Close.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    // The list of matches takes the room of a larger dialog; the buttons and
    // the progress line keep to the bottom and right edges.
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
    void placeControls();

    void Form_Load();
    void Form_Unload();
    void cmdSearch_Click();
    void cmdClose_Click();
    void cmdFontsDir_Click();
    void drv1_Change();
    void dir1_KeyDown(int &KeyCode, int &Shift);
    void cmdPrintList_Click();

    // The search's steps, each reporting through these.
    SearchProgress progress();
    void drawProgress(int percent);
    void clearProgress();
    // Lets pending events run when the last turn is long enough ago; with
    // force, at once.
    void letEventsRun(bool force = false);
    void finishSearch();
    void setSearching(bool searching);
    // While Print List hands the list over, Close reads Cancel and gives the
    // hand-over up; the other commands wait.
    void setPrinting(bool printing);

    Services &m_services;
    // Where the controls that move or grow stand at the design's size.
    std::vector<std::pair<QWidget *, QRect>> m_designPlaces;
    FontFileSearch m_search;
    bool m_searching = false;
    bool m_printing = false;
    bool m_closeWhenStopped = false;
    bool m_unloaded = false;
    int m_shownPercent = -1;
    QElapsedTimer m_sinceEvents;
    qint64 m_longestGap = 0;

    QGroupBox *Frame1 = nullptr;
    std::array<QLabel *, 4> Label1{};
    QLineEdit *Text1 = nullptr;
    DriveListBox *drv1 = nullptr;
    DirListBox *dir1 = nullptr;
    QPushButton *cmdFontsDir = nullptr;
    QGroupBox *Frame2 = nullptr;
    ExtentListBox *lstTTFMatch = nullptr;
    QPushButton *cmdPrintList = nullptr;
    QLabel *lblStep = nullptr;
    PictureBox *picProgressBar = nullptr;
    QPushButton *cmdSearch = nullptr;
    QPushButton *cmdClose = nullptr;
};

} // namespace glyphor
