/*
 * Implements the Print dialog and the small pictures of each sheet style. StylePicture runs a real
 * PrintRun on three fixed typefaces against an A4 paper service that prints nothing, then paints
 * the first composed page into an image scaled to fit. frmPrint creates one PrintRun wired to its
 * own label and progress picture and to the main window's hooks, creates the controls, places them
 * in twips and draws the three pictures. Print reads its input through a hook and runs
 * synchronously; processEvents keeps the dialog responsive meanwhile. During a run the Close
 * button becomes Cancel and sets the shared CancelRequested flag.
 */
#include "print/frm_print.h"

#include "base/draw_progress.h"
#include "base/eliding_label.h"
#include "base/form_tools.h"
#include "base/globals.h"
#include "base/twips.h"
#include "platform/print_service.h"
#include "print/print_document.h"
#include "print/print_renderer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace glyphor {

namespace {

// Paper for the style pictures: A4, never printed.
class PicturePaper final : public PrintService
{
public:
    // 210 by 297 mm at 1440 twips per inch gives 11906 by 16838 twips.
    QSizeF PageSizeTwips() override { return QSizeF(11906, 16838); }
    void PrinterSetup() override {}
    // Both print calls return a default outcome and produce no output, so the document is only
    // composed.
    PrintOutcome Print(const QString &, const PaintPages &, const HandOverWait &) override
    {
        return PrintOutcome{};
    }
    PrintOutcome PrintPdf(const QString &, const QString &, const HandOverWait &) override { return PrintOutcome{}; }
};

} // namespace

QPixmap StylePicture(PrintStyle style, const QSize &size, FontSystem &fonts,
                     FontStyleReader &styleReader, Dialogs &dialogs)
{
    PicturePaper paper;
    PrintDocument document(paper);
    // The run gets a fresh Globals and a view whose callbacks do nothing. It touches no dialog, no
    // status line and no shared cancel flag.
    Globals globals;
    PrintRunView view{[](const QString &) {}, [](int) {}, [] {}, [](const QString &) {}, [] {}, [] {}};
    PrintRun run(PrintRunServices{globals, fonts, styleReader, dialogs, document}, view);
    PrintRunInput input;
    input.rowNames = {QStringLiteral("Arial"), QStringLiteral("Courier New"),
                      QStringLiteral("Times New Roman")};
    input.rowChecked = {true, true, true};
    input.listCount = 3;
    input.sizeText = QStringLiteral("12");
    input.sampleText = QStringLiteral("The quick brown fox jumps over the lazy dog.");
    // The third argument, false, prints all listed rows, as "Print all listed" does.
    run.Run(input, style, false);

    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const QSizeF paperTwips = paper.PageSizeTwips();
    // A resolution at which the whole page fits the picture.
    const double dpi = std::min(size.width() / paperTwips.width(), size.height() / paperTwips.height()) * 1440.0;
    // The image is told the same resolution, so fonts drawn on it scale with the page (about 390
    // dots per metre for 9.92 dpi).
    const int dotsPerMeter = int(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // When the run left no pages, the picture stays plain white with no frame.
    if (!document.Pages().empty()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const double pageWidth = paperTwips.width() * dpi / 1440.0;
        // The page is centred across and starts at the top: (91 − 82) / 2 ≈ 4.5 pixels in the
        // example above.
        painter.translate((size.width() - pageWidth) / 2.0, 0);
        PaintPage(document.Pages().front(), painter, dpi, dpi);
        painter.resetTransform();
        painter.setPen(Qt::gray);
        // The frame is drawn after the transform is reset, in image pixels. The −1 keeps its right
        // and bottom edges inside the image, and it spans the full image height.
        painter.drawRect(QRectF((size.width() - pageWidth) / 2.0, 0, pageWidth - 1, size.height() - 1));
    }
    return QPixmap::fromImage(image);
}

frmPrint::frmPrint(PrintRunServices services, PrintDialogHooks hooks, bool anyChecked,
                   const QFont &formFont, QWidget *parent)
    : QDialog(parent), m_services(std::move(services)), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Print"));
    SetUpDialog(*this, DialogPlace::AboveScreen);
    setModal(true);
    setFont(formFont);

    // The view sends the run's action text and progress to this dialog. Status and pointer reset
    // go to the hooks, and any hook left empty is skipped.
    PrintRunView view;
    view.setAction = [this](const QString &text) {
        lblAction->setText(text);
    };
    view.drawProgress = [this](int percent) { DrawProgress(*picProgressBar, percent); };
    view.clearProgress = [this] { picProgressBar->Clear(); };
    view.setStatus = [this](const QString &text) {
        if (m_hooks.setStatus)
            m_hooks.setStatus(text);
    };
    // Pumping events during the synchronous run is what lets the Cancel button be clicked at all.
    view.doEvents = [] { QCoreApplication::processEvents(); };
    view.resetPointer = [this] {
        if (m_hooks.resetPointer)
            m_hooks.resetPointer();
    };
    // One run is built here and reused for every Print, so LastRun reports the latest one.
    m_run = std::make_unique<PrintRun>(m_services, view);

    // The order matters: drawStylePictures sizes each picture from the label geometry that
    // placeControls sets.
    createControls(anyChecked);
    placeControls();
    drawStylePictures();
}

frmPrint::~frmPrint() = default;

void frmPrint::createControls(bool anyChecked)
{
    Frame1 = new QGroupBox(QStringLiteral("Select a print style"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    const QString styleCaptions[] = {QStringLiteral("&Character Set"), QStringLiteral("&Point Sizes"),
                                     QStringLiteral("&Line per Font")};
    for (int k = 0; k < 3; ++k) {
        imgStyle[std::size_t(k)] = new QLabel(Frame1);
        imgStyle[std::size_t(k)]->setObjectName(QStringLiteral("imgStyle%1").arg(k));
        // The filter lets a click on a picture select its style (see eventFilter).
        imgStyle[std::size_t(k)]->installEventFilter(this);
        optPrintStyle[std::size_t(k)] = new QRadioButton(styleCaptions[k], Frame1);
        optPrintStyle[std::size_t(k)]->setObjectName(QStringLiteral("optPrintStyle%1").arg(k));
    }
    optPrintStyle[0]->setChecked(true);

    Frame2 = new QGroupBox(QStringLiteral("&Select which fonts to print"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    optAllChecked[0] = new QRadioButton(QStringLiteral("Print only checked"), Frame2);
    optAllChecked[0]->setObjectName(QStringLiteral("optAllChecked0"));
    optAllChecked[1] = new QRadioButton(QStringLiteral("Print all listed"), Frame2);
    optAllChecked[1]->setObjectName(QStringLiteral("optAllChecked1"));
    if (anyChecked) {
        optAllChecked[0]->setChecked(true);
    } else {
        optAllChecked[0]->setEnabled(false);
        optAllChecked[1]->setChecked(true);
    }

    lblAction = new ElidingLabel(this);
    lblAction->setObjectName(QStringLiteral("lblAction"));
    picProgressBar = new PictureBox(this);
    picProgressBar->setObjectName(QStringLiteral("picProgressBar"));
    cmdPrint = new QPushButton(QStringLiteral("Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    // Enter prints. Close never becomes the default by taking focus, so Enter does not close the
    // dialog.
    cmdPrint->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    setTabOrder(optPrintStyle[0], optPrintStyle[1]);
    setTabOrder(optPrintStyle[1], optPrintStyle[2]);
    setTabOrder(optPrintStyle[2], optAllChecked[0]);
    setTabOrder(optAllChecked[0], optAllChecked[1]);
    setTabOrder(optAllChecked[1], cmdPrint);
    setTabOrder(cmdPrint, cmdCancel);

    connect(cmdPrint, &QPushButton::clicked, this, &frmPrint::cmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPrint::cmdCancel_Click);
}

void frmPrint::placeControls()
{
    const double dpi = logicalDpiX();
    setFixedSize(TwipsRect(0, 0, 5655, 4320, dpi).size());
    Frame1->setGeometry(TwipsRect(90, 60, 5445, 2625, dpi));
    const int pictureLefts[] = {255, 2017, 3750};
    const int optionLefts[] = {300, 2137, 3840};
    const int optionWidths[] = {1395, 1245, 1395};
    for (std::size_t k = 0; k < 3; ++k) {
        // Positions are on the form; the frame is the controls' parent.
        imgStyle[k]->setGeometry(TwipsRect(pictureLefts[k] - 90, 360 - 60, 1365, 1740, dpi));
        // Example: the first option at form x 300 sits at 210 twips inside the frame, and at y
        // 2130 − 60 = 2070.
        optPrintStyle[k]->setGeometry(TwipsRect(optionLefts[k] - 90, 2130 - 60, optionWidths[k], 225, dpi));
    }
    Frame2->setGeometry(TwipsRect(90, 2790, 5445, 645, dpi));
    optAllChecked[0]->setGeometry(TwipsRect(300, 270, 1665, 225, dpi));
    optAllChecked[1]->setGeometry(TwipsRect(2190, 270, 1695, 225, dpi));
    picProgressBar->setGeometry(TwipsRect(90, 3750, 2445, 315, dpi));
    cmdPrint->setGeometry(TwipsRect(3030, 3720, 1200, 375, dpi));
    cmdCancel->setGeometry(TwipsRect(4320, 3720, 1200, 375, dpi));
    // A long typeface name is elided, not run past the dialog's edge.
    PlaceLineLabel(*lblAction, TwipsRect(90, 3540, 0, 0, dpi).topLeft(), width() - TwipsToPixels(90, dpi),
                   std::min(picProgressBar->y(), cmdPrint->y()));
    KeepCaptionsWhole(*this);
}

void frmPrint::drawStylePictures()
{
    for (int k = 0; k < 3; ++k) {
        QLabel *picture = imgStyle[std::size_t(k)];
        // Each picture runs a full PrintRun, so opening the dialog composes three sheets.
        picture->setPixmap(StylePicture(PrintStyle(k), picture->size(), m_services.fonts,
                                        m_services.styleReader, m_services.dialogs));
    }
}

PrintStyle frmPrint::SelectedStyle() const
{
    for (int k = 0; k < 3; ++k) {
        if (optPrintStyle[std::size_t(k)]->isChecked())
            return PrintStyle(k);
    }
    // Reached only if no style option is checked.
    return PrintStyle::CharacterSet;
}

bool frmPrint::eventFilter(QObject *watched, QEvent *event)
{
    // Only the button release is acted on and consumed; every other event passes on unchanged.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int k = 0; k < 3; ++k) {
            if (watched == imgStyle[std::size_t(k)]) {
                imgStyle_Click(k);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmPrint::imgStyle_Click(int Index)
{
    // Indices outside the three pictures are ignored.
    if (Index < 0 || Index > 2)
        return;
    optPrintStyle[std::size_t(Index)]->setChecked(true);
    optPrintStyle[std::size_t(Index)]->setFocus();
}

void frmPrint::cmdPrint_Click()
{
    // Guards against a second Run starting from events that are processed while the first is still
    // inside Run.
    if (m_running)
        return;
    m_running = true;
    {
        // The dialog stays usable for its Cancel button meanwhile.
        BusyPointer busy(*this, Qt::BusyCursor);
        // Because the button text switches to "Cancel", cmdCancel_Click sets the cancel flag
        // instead of closing.
        cmdPrint->setEnabled(false);
        cmdCancel->setFocus();
        cmdCancel->setText(QStringLiteral("Cancel"));

        // The input is read when Print is pressed. Without a hook, an empty PrintRunInput is used.
        const PrintRunInput input = m_hooks.readInput ? m_hooks.readInput() : PrintRunInput();
        m_run->Run(input, SelectedStyle(), optAllChecked[0]->isChecked());

        // These steps restore the idle state after Run returns, whether or not it was cancelled.
        cmdPrint->setEnabled(true);
        cmdPrint->setFocus();
        cmdCancel->setText(QStringLiteral("Close"));
    }
    // The flag is cleared after the busy pointer's scope has ended.
    m_running = false;
}

void frmPrint::cmdCancel_Click()
{
    // The button text decides what happens: "Close" closes the dialog, and "Cancel" only raises
    // the shared flag while the dialog stays open.
    if (cmdCancel->text() == QStringLiteral("Close")) {
        QDialog::reject();
        return;
    }
    m_services.globals.CancelRequested = True;
}

void frmPrint::closeEvent(QCloseEvent *event)
{
    event->accept();
    // done() bypasses reject(), so the close box never reaches cmdCancel_Click and never sets the
    // cancel flag.
    QDialog::done(QDialog::Rejected);
}

void frmPrint::reject()
{
    // Esc is the Close / Cancel button; the close box during a run closes
    // the dialog without cancelling, and the run goes on to its end.
    cmdCancel_Click();
}

} // namespace glyphor
