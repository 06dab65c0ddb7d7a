#pragma once

#include "base/titled_list_dialog.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace glyphor {

// The "Internet Sites" dialog: adds and removes the related sites, by name
// and address, kept in url.txt. closing() gives the list's names; the
// caller then rebuilds the site items of its Internet menu from them.
class frmWeb : public TitledListDialog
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
    void ReadURLIntoArray() { ReadListIntoArray(); }

    // The list's names in its sorted order, as the menu shows them.
    QStringList ListNames() const { return ListedTitles(); }

protected:
    QString SecondText() const override;
    void ShowSecond(const QString &stored) override;
    void ClearSecond() override;
    void SelectSecond() override;

private:
    void createControls();
    void placeControls();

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
