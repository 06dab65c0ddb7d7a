/*
 * Builds the modal "File destination" folder chooser and runs it: a drive list, a folder list and
 * an editable path, sized and placed in twips scaled to the screen's dots per inch. The
 * constructor opens the lists at the caller's last drive and folder before it connects any signal,
 * so that opening triggers none of the handlers. After that a drive change moves the folder list
 * to the drive's root, a folder change copies the folder's path into the text box, and the text
 * decides whether OK is enabled. Every way of closing passes through done, which records the drive
 * and folder shown and keeps the destination only after OK.
 */
#include "copy/frm_sel_dir.h"

#include "base/error_advice.h"
#include "base/form_tools.h"
#include "base/twips.h"
#include "catalog/dir_list_box.h"
#include "catalog/drive_list_box.h"
#include "platform/runtime_error.h"
#include "platform/system_info.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace glyphor {

frmSelDir::frmSelDir(SystemInfo &system, Dialogs &dialogs, const QFont &formFont,
                     const QString &lastDrive, const QString &lastDir, QWidget *mainWindow)
    : QDialog(mainWindow), m_system(system), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmSelDir"));
    setWindowTitle(QStringLiteral("File destination"));
    SetUpDialog(*this, DialogPlace::AboveOwner);
    setModal(true);
    setFont(formFont);
    QFont controlFont = formFont;
    controlFont.setBold(false);

    Label1_1 = new QLabel(QStringLiteral("&Directory:"), this);
    Label1_1->setObjectName(QStringLiteral("Label1_1"));
    txtCurrDir = new QLineEdit(this);
    txtCurrDir->setObjectName(QStringLiteral("txtCurrDir"));
    Label1_1->setBuddy(txtCurrDir);
    Dir1 = new DirListBox(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setVolumeRoots(m_system.Drives());
    Label1_0 = new QLabel(QStringLiteral("Dri&ve:"), this);
    Label1_0->setObjectName(QStringLiteral("Label1_0"));
    Drive1 = new DriveListBox(m_system, this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Label1_0->setBuddy(Drive1);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    // OK stays off until the path box holds more than blanks; the check at the end of the
    // constructor sets its first state.
    cmdOK->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    for (QWidget *control : std::initializer_list<QWidget *>{Label1_1, txtCurrDir, Dir1, Label1_0,
                                                            Drive1, cmdOK, cmdCancel})
        control->setFont(controlFont);

    // Without a screen the layout assumes 96 dots per inch.
    const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    setFixedSize(TwipsRect(0, 0, 3300, 3585, dpi).size());
    Label1_1->move(TwipsRect(60, 90, 0, 0, dpi).topLeft());
    Label1_1->adjustSize();
    txtCurrDir->setGeometry(TwipsRect(60, 330, 3135, 285, dpi));
    Dir1->setGeometry(TwipsRect(60, 660, 3135, 1605, dpi));
    Label1_0->move(TwipsRect(60, 2400, 0, 0, dpi).topLeft());
    Label1_0->adjustSize();
    Drive1->setGeometry(TwipsRect(60, 2640, 3135, 315, dpi));
    cmdOK->setGeometry(TwipsRect(660, 3090, 1200, 375, dpi));
    cmdCancel->setGeometry(TwipsRect(2010, 3090, 1200, 375, dpi));
    setTabOrder(txtCurrDir, Dir1);
    setTabOrder(Dir1, Drive1);
    setTabOrder(Drive1, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    // Form_Load runs before the handlers are connected. Its drive change therefore does not open
    // the drive's root over the last folder, and its text does not reach txtCurrDir_Change, which
    // is why that handler is called by hand at the end.
    Form_Load(lastDrive, lastDir);

    txtCurrDir->installEventFilter(this);
    connect(txtCurrDir, &QLineEdit::textChanged, this, &frmSelDir::txtCurrDir_Change);
    connect(Dir1, &DirListBox::Change, this, &frmSelDir::Dir1_Change);
    connect(Drive1, &DriveListBox::Change, this, &frmSelDir::Drive1_Change);
    connect(cmdOK, &QPushButton::clicked, this, &frmSelDir::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    txtCurrDir_Change();
}

frmSelDir::~frmSelDir() = default;

void frmSelDir::Form_Load(const QString &lastDrive, const QString &lastDir)
{
    // Every step may fail (a drive gone, a folder removed); the dialog then
    // opens wherever the steps before got it.
    const auto ignoring = [](const auto &step) {
        try {
            step();
        } catch (const RuntimeError &) {
        }
    };
    if (!lastDrive.isEmpty())
        Drive1->SetDrive(lastDrive);
    if (!lastDir.isEmpty())
        ignoring([&] { Dir1->SetPath(lastDir); });
    // An empty path, or one other than lastDir, means that no last folder was given or that
    // opening it failed. For example, a removed "/media/usb/photos" falls back to the root of its
    // drive.
    if (Dir1->Path().isEmpty() || Dir1->Path() != lastDir) {
        // The root of the last folder's drive, or of the current drive.
        const QString root = lastDir.isEmpty() ? Drive1->Drive() : driveOfPath(lastDir, m_system.Drives());
        ignoring([&] { Dir1->SetPath(root); });
    }
    // The drive list follows whatever folder the steps above left open, so the two lists agree.
    Drive1->SetDrive(Dir1->Path());
    txtCurrDir->setText(Dir1->Path());
}

void frmSelDir::Drive1_Change()
{
    // Set while the catch below puts the drive list back, so that this handler does not run again
    // for that change and check the old drive.
    if (m_restoringDrive)
        return;
    try {
        const QString drive = Drive1->Drive();
        // Raises RuntimeError for a drive that is not ready, before the folder list is moved, so a
        // failure leaves both lists unchanged.
        m_system.CheckDriveReady(drive);
        Dir1->SetPath(drive);
        QCoreApplication::processEvents();
    } catch (const RuntimeError &error) {
        // The lists stay as they were: the drive list goes back to the folder's drive.
        m_restoringDrive = true;
        Drive1->SetDrive(Dir1->Path());
        m_restoringDrive = false;
        ReportError(m_dialogs, error);
    }
}

void frmSelDir::Dir1_Change()
{
    // Paths keep their case: a lower-cased path can name another folder.
    txtCurrDir->setText(Dir1->Path());
}

void frmSelDir::txtCurrDir_Change()
{
    // Blanks alone count as empty, matching the trimming that cmdOK_Click does.
    cmdOK->setEnabled(!txtCurrDir->text().trimmed().isEmpty());
}

void frmSelDir::cmdOK_Click()
{
    m_destination = txtCurrDir->text().trimmed();
    done(Accepted);
}

void frmSelDir::done(int result)
{
    // Cancel, Escape and the close box all arrive here with another result, so only OK leaves a
    // destination.
    if (result != Accepted)
        m_destination.clear();
    m_lastDrive = Drive1->Drive();
    m_lastDir = Dir1->Path();
    QDialog::done(result);
}

bool frmSelDir::eventFilter(QObject *watched, QEvent *event)
{
    // Selecting the whole path on focus lets the user type over it.
    if (watched == txtCurrDir && event->type() == QEvent::FocusIn)
        txtCurrDir->selectAll();
    // The event is passed on, never swallowed, so the box still takes focus normally.
    return QDialog::eventFilter(watched, event);
}

} // namespace glyphor
