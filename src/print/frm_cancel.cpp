/*
 * Builds the progress dialog that long operations show over the main window, and the cleanup that
 * runs after it. The constructor makes the Cancel button, an eliding action label and a progress
 * picture, all placed from twips at the screen's logical DPI. Button clicks, Enter (Cancel is the
 * default button) and Esc through reject() all go through cmdCancel_Click, which emits
 * cancelClicked only while the button is enabled. Spontaneous close events are ignored, so only
 * code closes the dialog. CancelDialogCleanup uses no dialog state and can run on its own.
 */
#include "print/frm_cancel.h"

#include "base/draw_progress.h"
#include "base/eliding_label.h"
#include "base/error_trap.h"
#include "base/form_tools.h"
#include "base/twips.h"
#include "platform/files.h"
#include "platform/font_system.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace glyphor {

void CancelDialogCleanup(FontSystem &fonts, const std::vector<QString> &resources,
                         const QString &appDir, const std::function<void(const QString &)> &setStatus,
                         const std::function<void()> &doEvents)
{
    // Each percentage is taken before its removal and rounded down: with 4 resources the status
    // reads 0, 25, 50 and 75, and 100 is shown after the loop. With no resources the loop never
    // runs, so count is never a divisor.
    const int count = int(resources.size());
    for (int i = 0; i < count; ++i) {
        const int percent = int(std::floor(double(i) / count * 100.0));
        setStatus(QStringLiteral("Cleaning up...%1% complete.").arg(percent));
        // The event pump after each status text lets the status line repaint before the next
        // removal blocks.
        doEvents();
        fonts.RemoveFontResource(resources[std::size_t(i)]);
    }
    // The font change is announced once, after all removals.
    fonts.BroadcastFontChange();
    setStatus(QStringLiteral("Cleaning up...100% complete."));
    doEvents();
    IgnoringErrors([&] { deleteMatching(appDir, QStringLiteral("*.for")); });
    setStatus(QString());
}

frmCancel::frmCancel(const QFont &formFont, QWidget *mainWindow) : QDialog(mainWindow)
{
    setObjectName(QStringLiteral("frmCancel"));
    setWindowTitle(QStringLiteral("Creating and Printing fonts"));
    // Without a control box: no close button, no system menu.
    SetUpDialog(*this, DialogPlace::AboveOwner, false);
    setFont(formFont);
    setCursor(Qt::ArrowCursor);

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setDefault(true);
    lblAction = new ElidingLabel(this);
    lblAction->setObjectName(QStringLiteral("lblAction"));
    picProgressBar = new PictureBox(this);
    picProgressBar->setObjectName(QStringLiteral("picProgressBar"));
    connect(cmdCancel, &QPushButton::clicked, this, &frmCancel::cmdCancel_Click);

    // Twips are 1/1440 inch, so at 96 dpi the 1200-twip Cancel button is 80 pixels wide.
    const double dpi = logicalDpiX();
    setFixedSize(TwipsRect(0, 0, 3675, 1695, dpi).size());
    cmdCancel->setGeometry(TwipsRect(1200, 390, 1200, 375, dpi));
    picProgressBar->setGeometry(TwipsRect(60, 1320, 3555, 315, dpi));
    // A long typeface name is elided, not run past the dialog's edge.
    PlaceLineLabel(*lblAction, TwipsRect(90, 1050, 0, 0, dpi).topLeft(), width() - TwipsToPixels(90, dpi),
                   picProgressBar->y());
    setTabOrder(cmdCancel, picProgressBar);
}

frmCancel::~frmCancel() = default;

void frmCancel::SetAction(const QString &text)
{
    lblAction->setText(text);
}

void frmCancel::SetCancelEnabled(bool enabled)
{
    cmdCancel->setEnabled(enabled);
}

QString frmCancel::Action() const
{
    return lblAction->text();
}

PictureBox &frmCancel::ProgressBar()
{
    return *picProgressBar;
}

void frmCancel::cmdCancel_Click()
{
    // Esc reaches here also while the button is disabled.
    if (!cmdCancel->isEnabled())
        return;
    // The dialog sets no flag of its own; only connected receivers act on a cancel.
    Q_EMIT cancelClicked();
}

void frmCancel::reject()
{
    // Esc is the Cancel button, it does not close the dialog.
    cmdCancel_Click();
}

void frmCancel::closeEvent(QCloseEvent *event)
{
    // Only its user closes it (Alt+F4 included), when the operation ends.
    if (event->spontaneous())
        event->ignore();
}

} // namespace glyphor
