#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace glyphor {

class PictureBox;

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
    QString Action() const;
    PictureBox &ProgressBar();

    void reject() override;

Q_SIGNALS:
    void cancelClicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void cmdCancel_Click();

    QPushButton *cmdCancel = nullptr;
    QLabel *lblAction = nullptr;
    PictureBox *picProgressBar = nullptr;
    bool m_placed = false;
};

} // namespace glyphor
