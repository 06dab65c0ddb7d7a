#pragma once

#include "base/titled_list_file.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace glyphor {

struct Services;

// The "Internet Sites" dialog: adds and removes the related sites, by name
// and address, kept in url.txt. A fresh dialog is made for each opening.
// Every way of closing it (Close, Escape, the close box) ends in done(),
// which emits closing() once with the list's names; the caller then rebuilds
// the site items of its Internet menu from them.
class frmWeb : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmWeb)

public:
    // Loads url.txt; shown over mainWindow, a little above its centre.
    frmWeb(Services &services, QWidget *mainWindow);
    ~frmWeb() override;

    // Loads url.txt into the records (SiteNameArray and URLArray) and
    // lstSites. A missing or empty file leaves the list as it is. Loading
    // stops after 250 sites with error 9; that and any read error are
    // reported in "Please Note", and the names read so far stay listed.
    void ReadURLIntoArray();

    // The list's names in its sorted order, as the menu shows them.
    QStringList ListNames() const;

    void done(int result) override;

Q_SIGNALS:
    void closing(const QStringList &names);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void placeControls();

    void txtSiteName_Change();
    void txtSiteName_GotFocus();
    void txtURL_Change();
    void txtURL_GotFocus();
    void txtURL_LostFocus();
    void lstSites_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();

    void showList();
    void clearList();

    Services &m_services;
    bool m_closed = false;
    bool m_placed = false;

    // The records of url.txt in file order (SiteNameArray and URLArray) and
    // their sorted names, which lstSites shows.
    TitledListFile m_sites;

    QLabel *Label1_2 = nullptr;
    QLineEdit *txtSiteName = nullptr;
    QLabel *Label1_1 = nullptr;
    QLineEdit *txtURL = nullptr;
    QLabel *Label1_0 = nullptr;
    QListWidget *lstSites = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdRemove = nullptr;
    QPushButton *cmdClose = nullptr;
};

} // namespace glyphor
