#pragma once

#include "print/print_run.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace glyphor {

class PictureBox;

// What the print dialog needs from the main window, read when Print is
// pressed, and where it reports.
struct PrintDialogHooks
{
    std::function<PrintRunInput()> readInput;
    std::function<void(const QString &)> setStatus;
    std::function<void()> resetPointer;
};

// The "Print" dialog: a sheet style, checked or all rows, and the run.
// A fresh dialog is made for each opening.
class frmPrint : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmPrint)

public:
    // anyChecked: whether the current view has a checked row; without one
    // "Print only checked" is disabled and "Print all listed" selected.
    frmPrint(PrintRunServices services, PrintDialogHooks hooks, bool anyChecked,
             const QFont &formFont, QWidget *parent = nullptr);
    ~frmPrint() override;

    PrintStyle SelectedStyle() const;
    bool Running() const { return m_running; }
    // The run of the last Print, for its state after the run.
    const PrintRun &LastRun() const { return *m_run; }

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls(bool anyChecked);
    void placeControls();
    void drawStylePictures();

    void cmdPrint_Click();
    void cmdCancel_Click();
    void imgStyle_Click(int Index);

    PrintRunServices m_services;
    PrintDialogHooks m_hooks;
    std::unique_ptr<PrintRun> m_run;
    bool m_running = false;

    QGroupBox *Frame1 = nullptr;
    std::array<QLabel *, 3> imgStyle{};
    std::array<QRadioButton *, 3> optPrintStyle{};
    QGroupBox *Frame2 = nullptr;
    std::array<QRadioButton *, 2> optAllChecked{};
    QLabel *lblAction = nullptr;
    PictureBox *picProgressBar = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdCancel = nullptr;
};

// A small picture of a sheet style, drawn from the sheet itself: the first
// page of the sheet for one typeface, scaled to size.
QPixmap StylePicture(PrintStyle style, const QSize &size, FontSystem &fonts,
                     FontStyleReader &styleReader, Dialogs &dialogs);

} // namespace glyphor
