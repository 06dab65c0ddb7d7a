#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace glyphor {

class DirListBox;
class DriveListBox;
class Dialogs;
class SystemInfo;

// The program's own destination chooser, "File destination": a folder list,
// a drive list and an editable path. It opens at the drive and folder it
// showed when it last closed (lastDrive, lastDir, the caller's keeping) and
// hands back, once closed, the destination and the drive and folder it
// showed then.
class frmSelDir : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmSelDir)

public:
    frmSelDir(SystemInfo &system, Dialogs &dialogs, const QFont &formFont, const QString &lastDrive,
              const QString &lastDir, QWidget *mainWindow);
    ~frmSelDir() override;

    // The typed path without surrounding blanks after OK; "" after any
    // other way of closing.
    QString Destination() const { return m_destination; }
    // What Drive1 and Dir1 showed when the dialog closed.
    QString LastDrive() const { return m_lastDrive; }
    QString LastDir() const { return m_lastDir; }

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load(const QString &lastDrive, const QString &lastDir);
    void Drive1_Change();
    void Dir1_Change();
    void txtCurrDir_Change();
    void cmdOK_Click();

    SystemInfo &m_system;
    Dialogs &m_dialogs;
    QString m_destination;
    QString m_lastDrive;
    QString m_lastDir;
    bool m_restoringDrive = false;

    QLabel *Label1_1 = nullptr;
    QLineEdit *txtCurrDir = nullptr;
    DirListBox *Dir1 = nullptr;
    QLabel *Label1_0 = nullptr;
    DriveListBox *Drive1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};

} // namespace glyphor
