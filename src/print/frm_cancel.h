#pragma once

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace glyphor {

class FontSystem;
class PictureBox;

// What closing the progress dialog cleans up: the temporary font resources
// still added (none for the copy command), the font-change announcement, the
// "*.for" files of appDir; the main window's status line shows the progress
// ("Cleaning up...N% complete.") and is left empty. Failures from the
// deletion on are ignored.
void CancelDialogCleanup(FontSystem &fonts, const std::vector<QString> &resources,
                         const QString &appDir, const std::function<void(const QString &)> &setStatus,
                         const std::function<void()> &doEvents);

// The small progress dialog with a Cancel button that long operations show
// over the main window ("Creating and Printing fonts" until its user sets
// its own caption). It has no close box; Cancel, Enter and Esc all emit
// cancelClicked(), and its user sets its cancel flag from that and polls it
// between items. What the operation does is written to SetAction and drawn
// on ProgressBar().
class frmCancel : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmCancel)

public:
    // formFont: the forms' font. Placed over mainWindow, a little above its
    // centre.
    frmCancel(const QFont &formFont, QWidget *mainWindow);
    ~frmCancel() override;

    void SetAction(const QString &text);
    // Whether the Cancel button can be pressed (a step that cannot stop
    // disables it).
    void SetCancelEnabled(bool enabled);
    QString Action() const;
    PictureBox &ProgressBar();

    void reject() override;

Q_SIGNALS:
    void cancelClicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void cmdCancel_Click();

    QPushButton *cmdCancel = nullptr;
    QLabel *lblAction = nullptr;
    PictureBox *picProgressBar = nullptr;
};

} // namespace glyphor
