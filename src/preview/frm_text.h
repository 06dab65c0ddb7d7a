#pragma once

#include "base/titled_list_file.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace glyphor {

class SampleTextBox;

struct Services;

// The "Sample Text" dialog: adds and removes the user's titled sample texts
// kept in text.txt. A fresh dialog is made for each opening. Every way of
// closing it (Close, Escape, the close box) ends in done(), which emits
// closing() once; the caller then rebuilds its custom-text menu from the
// list's titles.
class frmText : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmText)

public:
    // Loads text.txt; shown over mainWindow, a little above its centre.
    frmText(Services &services, QWidget *mainWindow);
    ~frmText() override;

    // Loads text.txt into the list of records and lstDesc. A missing or
    // empty file leaves the list as it is. Loading stops after 250 records
    // with error 9; that and any read error are reported in "Please Note",
    // and the titles read so far stay listed.
    void ReadDescIntoArray();

    // The list's titles in its sorted order, as the menu shows them.
    QStringList ListTitles() const;

    void done(int result) override;

Q_SIGNALS:
    void closing(const QStringList &titles);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void placeControls();

    void txtDesc_Change();
    void txtDesc_GotFocus();
    void txtURL_Change();
    void txtURL_GotFocus();
    void txtURL_LostFocus();
    void lstDesc_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();

    void clearList();

    QString typedText() const;

    Services &m_services;
    bool m_closed = false;
    bool m_placed = false;

    // The records of text.txt (TitleArray and TextArray) and their sorted
    // titles, which lstDesc shows.
    TitledListFile m_list;

    QLabel *Label1_2 = nullptr;
    QLineEdit *txtDesc = nullptr;
    QLabel *Label1_1 = nullptr;
    SampleTextBox *txtURL = nullptr;
    QLabel *Label1_0 = nullptr;
    QListWidget *lstDesc = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdRemove = nullptr;
    QPushButton *cmdClose = nullptr;
};

} // namespace glyphor
