#include "find/frm_find_ttf.h"

#include "base/draw_progress.h"
#include "base/eliding_label.h"
#include "base/conversions.h"
#include "base/error_advice.h"
#include "base/error_trap.h"
#include "base/form_tools.h"
#include "base/globals.h"
#include "base/key_codes.h"
#include "base/services.h"
#include "base/twips.h"
#include "catalog/dir_list_box.h"
#include "catalog/drive_list_box.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/font_system.h"
#include "platform/print_service.h"
#include "platform/runtime_error.h"
#include "platform/system_info.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>
#include <optional>

namespace glyphor {

namespace {

const QString Caption = QStringLiteral("Find a font file");

// Pending events run at least this often during a search, so the dialog
// repaints and a Cancel is seen well within a tenth of a second; running
// them after every file would cost more than the files.
constexpr qint64 EventTurnMs = 20;

// The pieces of an entry that fit a line of width each, the first piece on
// a line of firstWidth: a piece ends after the last "/" or blank that fits,
// else at the last character that fits; at least one character per piece.
QStringList wrapEntry(const QString &entry, double firstWidth, double width, const QFontMetricsF &metrics)
{
    QStringList pieces;
    qsizetype from = 0;
    double room = firstWidth;
    while (from < entry.size()) {
        qsizetype fits = from;
        qsizetype lastBreak = -1;
        double used = 0;
        while (fits < entry.size()) {
            // Whole characters only: a surrogate pair is never split.
            const qsizetype length = entry.at(fits).isHighSurrogate() && fits + 1 < entry.size() ? 2 : 1;
            used += metrics.horizontalAdvance(entry.mid(fits, length));
            if (used > room && fits > from)
                break;
            fits += length;
            const QChar last = entry.at(fits - 1);
            if (last == u'/' || last == u' ')
                lastBreak = fits;
        }
        const qsizetype end = fits < entry.size() && lastBreak > from ? lastBreak : fits;
        pieces.append(entry.mid(from, end - from));
        from = end;
        room = width;
    }
    if (pieces.isEmpty())
        pieces.append(QString());
    return pieces;
}

// Plain lines on pages in the given font: one entry per line, a new page
// when one is full, half an inch of margin; an entry longer than the line
// goes on over indented continuation lines, so no part of a path is lost.
bool paintLines(QPagedPaintDevice &device, const QStringList &lines, const QFont &font)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setFont(font);
    const QFontMetricsF metrics = painter.fontMetrics();
    const double margin = device.logicalDpiY() / 2.0;
    const double left = device.logicalDpiX() / 2.0;
    const double bottom = device.height() - margin;
    const double width = device.width() - 2.0 * left;
    const double indent = metrics.horizontalAdvance(QStringLiteral("    "));
    double y = margin;
    for (const QString &line : lines) {
        const QStringList pieces = wrapEntry(line, width, width - indent, metrics);
        for (qsizetype k = 0; k < pieces.size(); ++k) {
            if (y + metrics.height() > bottom && y > margin) {
                if (!device.newPage())
                    return false;
                y = margin;
            }
            painter.drawText(QPointF(k == 0 ? left : left + indent, y + metrics.ascent()), pieces.at(k));
            y += metrics.lineSpacing();
        }
    }
    return painter.end();
}

} // namespace

// Every entry claims the extent as the width of its text, so the view's own
// scroll range is the extent with the margins the style draws beside an
// entry's text: scrolled fully right, an entry as wide as the extent shows
// whole; wider ones are cut, none scrolls further.
class ExtentListBox::ExtentDelegate : public QStyledItemDelegate
{
public:
    explicit ExtentDelegate(ExtentListBox &list)
        : QStyledItemDelegate(&list)
        , m_list(list)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int height = QStyledItemDelegate::sizeHint(option, index).height();
        if (m_list.m_extent == 0)
            return QSize(0, height);
        // One pixel more for the part of a pixel the rounded extent drops.
        return QSize(m_list.m_extent + 2 * textMargin() + 1, height);
    }

    // The room the style leaves on either side of an entry's text.
    int textMargin() const { return m_list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &m_list) + 1; }

private:
    ExtentListBox &m_list;
};

ExtentListBox::ExtentListBox(QWidget *parent)
    : QListWidget(parent)
{
    setItemDelegate(new ExtentDelegate(*this));
}

void ExtentListBox::SetHorizontalExtent(int pixels)
{
    m_extent = std::max(0, pixels);
    // The entries' widths changed: lay them out again.
    doItemsLayout();
}

void SetListHorizontalExtent(ExtentListBox &list, const QWidget &form)
{
    if (list.count() == 0) {
        list.SetHorizontalExtent(0);
        return;
    }
    int longest = 0;
    for (int row = 1; row < list.count(); ++row) {
        if (list.item(row)->text().size() > list.item(longest)->text().size())
            longest = row;
    }
    const QFontMetricsF metrics(form.font());
    list.SetHorizontalExtent(RoundHalfEven(metrics.horizontalAdvance(list.item(longest)->text())));
}

frmFindTTF::frmFindTTF(Services &services, QWidget *parent)
    : QDialog(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("frmFindTTF"));
    setWindowTitle(Caption);
    SetUpDialog(*this, DialogPlace::ScreenCentre);
    // Unlike the other dialogs it grows: its list of matches takes the room.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setModal(true);
    setFont(FormFont(m_services.fonts));

    createControls();
    placeControls();
    Form_Load();
}

frmFindTTF::~frmFindTTF() = default;

void frmFindTTF::createControls()
{
    Frame1 = new QGroupBox(QStringLiteral("Steps"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    const QString steps[] = {
        QStringLiteral("1.  &Enter either a partial or full typeface name or the partial or full "
                       "name of a font file:"),
        QStringLiteral("2.  Select a dri&ve to search:"),
        QStringLiteral("3.  Select a &directory to start the search from:"),
        QStringLiteral("4.  Press the 'Search' button"),
    };
    for (std::size_t i = 0; i < Label1.size(); ++i) {
        Label1[i] = new QLabel(steps[i], Frame1);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
    }
    Label1[0]->setWordWrap(true);
    Label1[0]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Text1 = new QLineEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    drv1 = new DriveListBox(m_services.system, Frame1);
    drv1->setObjectName(QStringLiteral("drv1"));
    dir1 = new DirListBox(Frame1);
    dir1->setObjectName(QStringLiteral("dir1"));
    dir1->setVolumeRoots(m_services.system.Drives());
    cmdFontsDir = new QPushButton(QStringLiteral("..."), Frame1);
    cmdFontsDir->setObjectName(QStringLiteral("cmdFontsDir"));
    cmdFontsDir->setAccessibleName(QStringLiteral("Go to the font folder"));
    Label1[0]->setBuddy(Text1);
    Label1[1]->setBuddy(drv1);
    Label1[2]->setBuddy(dir1);

    Frame2 = new QGroupBox(QStringLiteral("Files &matching typeface name or filename"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    lstTTFMatch = new ExtentListBox(Frame2);
    lstTTFMatch->setObjectName(QStringLiteral("lstTTFMatch"));
    lstTTFMatch->setAccessibleName(QStringLiteral("Files matching typeface name or filename"));
    lstTTFMatch->setUniformItemSizes(true);
    lstTTFMatch->setSelectionMode(QAbstractItemView::SingleSelection);
    cmdPrintList = new QPushButton(QStringLiteral("Print List"), Frame2);
    cmdPrintList->setObjectName(QStringLiteral("cmdPrintList"));
    cmdPrintList->setEnabled(false);

    lblStep = new ElidingLabel(this);
    lblStep->setText(QStringLiteral("Step 0 of 4"));
    lblStep->setObjectName(QStringLiteral("lblStep"));
    lblStep->setEnabled(false);
    picProgressBar = new PictureBox(this);
    picProgressBar->setObjectName(QStringLiteral("picProgressBar"));
    cmdSearch = new QPushButton(QStringLiteral("&Search"), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // No button is the default one: Enter belongs to the folder list.
    for (QPushButton *button : {cmdFontsDir, cmdPrintList, cmdSearch, cmdClose}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    connect(cmdSearch, &QPushButton::clicked, this, &frmFindTTF::cmdSearch_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmFindTTF::cmdClose_Click);
    connect(cmdFontsDir, &QPushButton::clicked, this, &frmFindTTF::cmdFontsDir_Click);
    connect(cmdPrintList, &QPushButton::clicked, this, &frmFindTTF::cmdPrintList_Click);
    connect(drv1, &DriveListBox::Change, this, &frmFindTTF::drv1_Change);
    connect(dir1, &DirListBox::KeyDown, this, &frmFindTTF::dir1_KeyDown);
    connect(dir1, &DirListBox::OpenFailed, this, [this](int number) {
        ReportError(m_services.dialogs, RuntimeError(number));
    });
}

void frmFindTTF::placeControls()
{
    const double dpi = logicalDpiX();
    // The design's size is the first and the smallest; a larger dialog gives
    // the room to the list of matches (resizeEvent).
    setMinimumSize(TwipsRect(0, 0, 7185, 4395, dpi).size());
    resize(minimumSize());

    Frame1->setGeometry(TwipsRect(90, 90, 3465, 3705, dpi));
    // A step that the stand-in font makes too wide for the frame wraps, and
    // the input under it starts below it, keeping its own bottom edge; so
    // every caption is shown whole.
    const int room = TwipsToPixels(3465 - 150 - 90, dpi);
    const auto placeStep = [&](QLabel *label, int left, int top, QWidget *input, QRect inputTwips) {
        label->move(TwipsToPixels(left, dpi), TwipsToPixels(top, dpi));
        if (label->sizeHint().width() > room)
            label->setWordWrap(true);
        const int width = label->wordWrap() ? room : label->sizeHint().width();
        label->resize(width, label->wordWrap() ? label->heightForWidth(width) : label->sizeHint().height());
        const QRect design = TwipsRect(inputTwips.x(), inputTwips.y(), inputTwips.width(), inputTwips.height(), dpi);
        QRect place = design;
        const int below = label->geometry().bottom() + 2;
        if (below > design.top()) {
            place.moveTop(below);
            if (input != Text1)
                place.setBottom(design.bottom());
        }
        input->setGeometry(place);
    };
    placeStep(Label1[0], 150, 300, Text1, QRect(150, 750, 975, 285));
    placeStep(Label1[1], 150, 1230, drv1, QRect(150, 1470, 3165, 315));
    placeStep(Label1[2], 150, 2040, dir1, QRect(150, 2295, 2865, 930));
    cmdFontsDir->setGeometry(TwipsRect(3060, 2940, 315, 285, dpi));
    const auto placeLabel = [&](QLabel *label, int left, int top) {
        label->move(TwipsToPixels(left, dpi), TwipsToPixels(top, dpi));
        label->resize(label->sizeHint());
    };
    placeLabel(Label1[3], 150, 3390);

    Frame2->setGeometry(TwipsRect(3690, 90, 3435, 3705, dpi));
    lstTTFMatch->setGeometry(TwipsRect(150, 300, 3105, 2790, dpi));
    cmdPrintList->setGeometry(TwipsRect(2040, 3180, 1200, 375, dpi));

    // The stage's label shows the folder count of a whole disk ("Dirs:
    // 1234567") whole: the bar, which ends where the design ends it, starts
    // after the room that takes.
    const int stepLeft = TwipsToPixels(90, dpi);
    const int gap = TwipsToPixels(60, dpi);
    int widest = 0;
    for (const QString &text : {QStringLiteral("Step 0 of 4"), QStringLiteral("Dirs:  0000000")})
        widest = std::max(widest, lblStep->fontMetrics().horizontalAdvance(text) + 2 * lblStep->margin());
    const QRect bar = TwipsRect(990, 3960, 2565, 315, dpi);
    const int barLeft = std::max(bar.left(), stepLeft + widest + gap);
    picProgressBar->setGeometry(barLeft, bar.top(), bar.right() + 1 - barLeft, bar.height());
    PlaceLineLabel(*lblStep, TwipsRect(90, 4020, 0, 0, dpi).topLeft(), barLeft - gap, height());
    cmdSearch->setGeometry(TwipsRect(4560, 3930, 1200, 375, dpi));
    cmdClose->setGeometry(TwipsRect(5910, 3930, 1200, 375, dpi));
    KeepCaptionsWhole(*this);
    for (QWidget *control : std::initializer_list<QWidget *>{Frame1, Frame2, lstTTFMatch, cmdPrintList, lblStep,
                                                             picProgressBar, cmdSearch, cmdClose})
        m_designPlaces.emplace_back(control, control->geometry());
}

void frmFindTTF::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const QSize extra = (size() - minimumSize()).expandedTo(QSize(0, 0));
    const int dx = extra.width();
    const int dy = extra.height();
    for (const auto &[control, design] : m_designPlaces) {
        QRect place = design;
        if (control == Frame2 || control == lstTTFMatch)
            place.adjust(0, 0, dx, dy);
        else if (control == Frame1)
            place.adjust(0, 0, 0, dy);
        else if (control == cmdPrintList || control == cmdSearch || control == cmdClose)
            place.translate(dx, dy);
        else
            place.translate(0, dy);
        control->setGeometry(place);
    }
}

void frmFindTTF::Form_Load()
{
    const Globals &g = m_services.globals;
    // The drive is chosen with the folder here; its Change would open the
    // drive's root first.
    const QSignalBlocker quiet(drv1);
    IgnoringErrors([&] { drv1->SetDrive(g.FontDir); });
    const QString folder = g.FindPath.isEmpty() ? g.FontDir : g.FindPath;
    RunHandler(*this, m_services.dialogs, [&] {
        drv1->SetDrive(folder);
        dir1->SetPath(folder);
    });
    // A stored folder that is gone leaves the font folder open rather than
    // none at all.
    if (dir1->Path().isEmpty()) {
        IgnoringErrors([&] {
            drv1->SetDrive(g.FontDir);
            dir1->SetPath(g.FontDir);
        });
    }
    drv1->SetDrive(dir1->Path());
}

void frmFindTTF::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_services.globals.FindPath = dir1->Path();
}

void frmFindTTF::drv1_Change()
{
    const QString previousPath = dir1->Path();
    RunHandler(*this, [this] {
        BusyPointer busy(*this);
        const QString drive = drv1->Drive();
        m_services.system.CheckDriveReady(drive);
        dir1->SetPath(drive);
    }, [&](const RuntimeError &failure) {
        ReportError(m_services.dialogs, failure);
        const QSignalBlocker quiet(drv1);
        IgnoringErrors([&] { drv1->SetDrive(previousPath); });
    });
}

void frmFindTTF::dir1_KeyDown(int &KeyCode, int &Shift)
{
    (void)Shift;
    if (KeyCode != KeyReturn)
        return;
    RunHandler(*this, m_services.dialogs, [this] { dir1->SetPath(dir1->HighlightedPath()); });
}

void frmFindTTF::cmdFontsDir_Click()
{
    RunHandler(*this, m_services.dialogs, [this] {
        const QSignalBlocker quiet(drv1);
        drv1->SetDrive(m_services.globals.FontDir);
        dir1->SetPath(m_services.globals.FontDir);
    });
}

void frmFindTTF::SearchDirs(const QString &StartPath)
{
    m_search.SearchDirs(StartPath, progress());
}

SearchProgress frmFindTTF::progress()
{
    return SearchProgress{
        [this](int count) {
            lblStep->setText(QStringLiteral("Dirs:  ") + QString::number(count));
            letEventsRun();
        },
        [this](int percent) { drawProgress(percent); },
        [this] { return m_services.globals.CancelRequested == True; },
        [this](int index, const QString &entry) { lstTTFMatch->insertItem(index, entry); }};
}

void frmFindTTF::letEventsRun(bool force)
{
    const qint64 gap = m_sinceEvents.elapsed();
    if (!force && gap < EventTurnMs)
        return;
    m_longestGap = std::max(m_longestGap, gap);
    QCoreApplication::processEvents();
    m_sinceEvents.restart();
}

void frmFindTTF::drawProgress(int percent)
{
    if (percent == m_shownPercent) {
        letEventsRun();
        return;
    }
    m_shownPercent = percent;
    m_longestGap = std::max(m_longestGap, m_sinceEvents.elapsed());
    // Painting the bar lets pending events run.
    DrawProgress(*picProgressBar, percent);
    m_sinceEvents.restart();
}

void frmFindTTF::clearProgress()
{
    picProgressBar->Clear();
    m_shownPercent = -1;
}

void frmFindTTF::setSearching(bool searching)
{
    m_searching = searching;
    lblStep->setEnabled(searching);
    for (QWidget *control : {static_cast<QWidget *>(cmdSearch), static_cast<QWidget *>(drv1),
                             static_cast<QWidget *>(dir1), static_cast<QWidget *>(cmdFontsDir)})
        control->setEnabled(!searching);
    if (searching)
        cmdPrintList->setEnabled(false);
    cmdClose->setText(searching ? QStringLiteral("Cancel") : QStringLiteral("Close"));
}

void frmFindTTF::cmdSearch_Click()
{
    Globals &g = m_services.globals;
    m_longestGap = 0;
    m_sinceEvents.start();
    setCursor(Qt::WaitCursor);
    setSearching(true);

    // Up to the first font file a failure ends the search with its message.
    const bool collected = RunHandler(*this, [&] {
        const QString startPath = withTrailingSlash(dir1->Path());
        lstTTFMatch->clear();
        m_search.Prepare(startPath, g.FontDir);

        lblStep->setText(QStringLiteral("Step 1 of 4"));
        letEventsRun(true);
        SearchDirs(startPath);
        setCursor(Qt::BusyCursor);

        if (g.CancelRequested == False) {
            drawProgress(100);
            clearProgress();
            lblStep->setText(QStringLiteral("Step 2 of 4"));
        }
        m_search.CollectFontFiles(progress());
    }, [&](const RuntimeError &failure) { ReportError(m_services.dialogs, failure); });

    if (collected) {
        // From the first font file on, a failure only skips its step.
        IgnoringErrors([&] {
            if (g.CancelRequested == False) {
                drawProgress(100);
                clearProgress();
                lblStep->setText(QStringLiteral("Step 3 of 4"));
            }
            m_search.MatchFileNames(Text1->text(), progress());
        });
        IgnoringErrors([&] {
            if (g.CancelRequested == False) {
                drawProgress(100);
                clearProgress();
                lblStep->setText(QStringLiteral("Step 4 of 4"));
            }
            m_search.MatchTypefaceNames(Text1->text(), progress());
        });
        IgnoringErrors([&] {
            if (g.CancelRequested == False) {
                drawProgress(100);
                clearProgress();
            }
            SetListHorizontalExtent(*lstTTFMatch, *this);
            drawProgress(0);
        });
    }

    setSearching(false);
    cmdPrintList->setEnabled(lstTTFMatch->count() > 0);
    g.CancelRequested = False;
    unsetCursor();
    m_longestGap = std::max(m_longestGap, m_sinceEvents.elapsed());

    if (m_closeWhenStopped) {
        Form_Unload();
        QDialog::reject();
    }
}

void frmFindTTF::cmdClose_Click()
{
    if (m_searching || m_printing) {
        m_services.globals.CancelRequested = True;
        return;
    }
    Form_Unload();
    QDialog::reject();
}

void frmFindTTF::reject()
{
    cmdClose_Click();
}

void frmFindTTF::closeEvent(QCloseEvent *event)
{
    // The close box during a search or a hand-over stops it; the dialog
    // closes once it has.
    if (m_searching || m_printing) {
        m_services.globals.CancelRequested = True;
        m_closeWhenStopped = true;
        event->ignore();
        return;
    }
    Form_Unload();
    QDialog::closeEvent(event);
}

void frmFindTTF::setPrinting(bool printing)
{
    m_printing = printing;
    for (QWidget *control : {static_cast<QWidget *>(cmdSearch), static_cast<QWidget *>(drv1),
                             static_cast<QWidget *>(dir1), static_cast<QWidget *>(cmdFontsDir),
                             static_cast<QWidget *>(cmdPrintList)})
        control->setEnabled(!printing);
    cmdClose->setText(printing ? QStringLiteral("Cancel") : QStringLiteral("Close"));
}

void frmFindTTF::cmdPrintList_Click()
{
    Globals &g = m_services.globals;
    g.CancelRequested = False;
    setPrinting(true);
    std::optional<PrintOutcome> outcome;
    RunHandler(*this, m_services.dialogs, [&] {
        BusyPointer busy(*this);
        QStringList lines;
        lines.reserve(lstTTFMatch->count());
        for (int row = 0; row < lstTTFMatch->count(); ++row)
            lines.append(lstTTFMatch->item(row)->text());
        // A printer's plain text: a fixed-pitch face, which also has no
        // ligatures that would turn a path's "fi" into another character.
        QFont font(m_services.fonts.ResolveFamily(QStringLiteral("Courier New")));
        font.setPointSize(10);
        outcome = m_services.printer.Print(
            Caption, [&](QPagedPaintDevice &device) { return paintLines(device, lines, font); },
            [&g] {
                QCoreApplication::processEvents();
                return g.CancelRequested == True;
            });
    });
    setPrinting(false);
    g.CancelRequested = False;

    if (outcome) {
        QString where;
        if (outcome->cancelled) {
            where = QStringLiteral("Printing was cancelled; the list was saved in '") + outcome->where
                    + QStringLiteral("'.");
        } else if (outcome->printerFailed) {
            // The advice, and below it what the print system said.
            ReportError(m_services.dialogs,
                        RuntimeError(Err::PrinterError, outcome->printerError.isEmpty()
                                                            ? ErrorDescription(Err::PrinterError)
                                                            : outcome->printerError));
            where = (outcome->printerName.isEmpty()
                         ? QStringLiteral("The print system did not take the list")
                         : QStringLiteral("The printer '") + outcome->printerName
                               + QStringLiteral("' did not take the list"))
                    + QStringLiteral("; it was saved in '") + outcome->where + QStringLiteral("'.");
        } else if (outcome->kind == PrintOutcome::Kind::File) {
            where = QStringLiteral("The list was saved in '") + outcome->where + QStringLiteral("'.");
        } else {
            where = QStringLiteral("The list was sent to the printer '") + outcome->where
                    + QStringLiteral("'.");
        }
        m_services.dialogs.MsgBox(where, Mb::Information, Caption);
    }

    if (m_closeWhenStopped) {
        Form_Unload();
        QDialog::reject();
    }
}

} // namespace glyphor
