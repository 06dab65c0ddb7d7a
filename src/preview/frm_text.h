#pragma once

#include "base/titled_list_dialog.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace glyphor {

class SampleTextBox;

// The "Sample Text" dialog: adds and removes the user's titled sample texts
// kept in text.txt. closing() gives the list's titles; the caller then
// rebuilds its custom-text menu from them.
class frmText : public TitledListDialog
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
    void ReadDescIntoArray() { ReadListIntoArray(); }

    // The list's titles in its sorted order, as the menu shows them.
    QStringList ListTitles() const { return ListedTitles(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The text box's text with its line breaks as CR LF, as the file keeps
    // them, and back.
    QString SecondText() const override;
    void ShowSecond(const QString &stored) override;
    void ClearSecond() override;
    void SelectSecond() override;

private:
    void createControls();
    void placeControls();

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
