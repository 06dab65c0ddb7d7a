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

// The core of an Add/Remove dialog over a titled list file (the sample
// texts, the related sites). The form makes its controls, with its own
// captions, names and places, and hands them over with SetControls; the
// core runs them: Add is enabled for a title not yet listed (case ignored)
// when neither box is blank, and is the default button while the second box
// has the focus; a click on a listed title shows its record; Add appends the
// record, Remove rewrites the file without it; a fresh dialog is made for
// each opening, placed a little above its main window's centre. Every way of
// closing it (Close, Escape, the close box) ends in done(), which emits
// closing() once with the listed titles.
class TitledListDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitledListDialog)

public:
    ~TitledListDialog() override;

    void done(int result) override;

Q_SIGNALS:
    void closing(const QStringList &titles);

protected:
    // The form's controls, children of the form.
    struct Controls
    {
        QLineEdit *title = nullptr;
        QWidget *second = nullptr;
        QListWidget *list = nullptr;
        QPushButton *add = nullptr;
        QPushButton *remove = nullptr;
        QPushButton *close = nullptr;
    };

    // doubleQuoteRefused: the form's message for a title or second text with
    // a double quote, which the list file cannot store.
    TitledListDialog(Services &services, TitledListFile list, QString doubleQuoteRefused,
                     QWidget *mainWindow);

    // Takes the form's controls and connects their events; the form connects
    // its second box's change to UpdateAdd.
    void SetControls(const Controls &controls);

    // Loads the list file into the records and the list box. A missing or
    // empty file leaves the list as it is. Loading stops past the file's
    // limit with error 9; that and any read error are reported in "Please
    // Note", and the titles read so far stay listed.
    void ReadListIntoArray();

    // The list's titles in its sorted order, as the menu shows them.
    QStringList ListedTitles() const;

    // Enables Add as the typed texts allow.
    void UpdateAdd();

    QPushButton &AddButton() const { return *m_controls.add; }

    // A caption named name for box, its access key moving to the box,
    // right-aligned as both forms show their captions.
    QLabel *MakeCaption(const QString &text, const char *name, QWidget &box);
    // The buttons both forms have: "&Add", "&Remove" and "Close", named
    // cmdAdd, cmdRemove and cmdClose.
    struct Buttons
    {
        QPushButton *add = nullptr;
        QPushButton *remove = nullptr;
        QPushButton *close = nullptr;
    };
    Buttons MakeButtons();
    // Places those buttons on their row, topTwips from the form's top.
    void PlaceButtons(int topTwips) const;
    // Places a right-aligned caption before its box: its right edge at
    // rightTwips, its left edge at leftTwips or further left where its text
    // needs the room, so a wider stand-in font does not run into the box,
    // but not nearer the form's edge than the captions keep.
    void PlaceLabel(QLabel &label, int rightTwips, int leftTwips, int topTwips) const;

    // The form's second box: its text as the list file keeps it, showing a
    // stored text, emptying it, selecting all of it.
    virtual QString SecondText() const = 0;
    virtual void ShowSecond(const QString &stored) = 0;
    virtual void ClearSecond() = 0;
    virtual void SelectSecond() = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void list_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void clearList();
    void showList();

    Services &m_services;
    TitledListFile m_list;
    QString m_doubleQuoteRefused;
    Controls m_controls;
    bool m_closed = false;
};

} // namespace glyphor
