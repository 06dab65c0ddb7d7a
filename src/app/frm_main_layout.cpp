// The main window's size: the design places every control for the first
// size; a larger window gives the extra room to the two lists, the preview
// box and the status line. The size is kept with the window's position.
#include "app/frm_main.h"

#include "base/conversions.h"
#include "base/error_trap.h"
#include "base/form_tools.h"
#include "base/twips.h"
#include "catalog/dir_list_box.h"
#include "catalog/drive_list_box.h"
#include "catalog/grid.h"
#include "catalog/grid_model.h"
#include "preview/sample_text_box.h"
#include "preview/size_scroll_bar.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace glyphor {

namespace {

// A stored size in twips as pixels; nullopt for an empty, non-numeric or
// non-positive value.
std::optional<int> storedPixels(const QString &value, double dpi)
{
    if (!IsNumeric(value) || Val(value) <= 0)
        return std::nullopt;
    const double twips = Val(value);
    if (!std::isfinite(twips) || twips > 1e7)
        return std::nullopt;
    return TwipsToPixels(twips, dpi);
}

// Moves a control by (dx, dy) and widens and heightens it by (dw, dh) from
// its place in the design.
QRect grown(const QRect &design, int dx, int dy, int dw, int dh)
{
    return QRect(design.x() + dx, design.y() + dy, design.width() + dw, design.height() + dh);
}

// Column 1 of a grid follows the grid's width, keeping the room the fill
// left beside it (for a scroll bar or none).
void widenTextColumn(Grid &grid, int oldWidthTwips)
{
    GridModel &model = grid.Model();
    const int delta = model.Width() - oldWidthTwips;
    if (delta != 0 && model.Cols() > 1)
        model.SetColWidth(1, std::max(0, model.ColWidth(1) + delta));
}

} // namespace

QSize frmMain::FirstClientSize() const
{
    return TwipsRect(0, 0, 5445, 5955, logicalDpiX()).size();
}

void frmMain::layoutControls()
{
    const double dpi = logicalDpiX();
    const QSize extra = (centralWidget()->size() - FirstClientSize()).expandedTo(QSize(0, 0));
    const int dx = extra.width();
    // The lists take the upper half of the extra height, the preview box the
    // lower half.
    const int listsDy = extra.height() / 2;
    const int previewDy = extra.height() - listsDy;
    // On the font files tab the file list and the folder list share the
    // extra width.
    const int filesDx = dx / 2;
    const int foldersDx = dx - filesDx;

    tabBy->setGeometry(grown(TwipsRect(60, 60, 5325, 2835, dpi), 0, 0, dx, listsDy));
    Picture1->setGeometry(grown(TwipsRect(120, 450, 5085, 1875, dpi), 0, 0, dx, listsDy));
    lblFIIW->move(TwipsRect(2400, 2400, 0, 0, dpi).topLeft() + QPoint(0, listsDy));
    Picture2->setGeometry(grown(TwipsRect(120, 450, 1845, 1875, dpi), 0, 0, filesDx, listsDy));
    const int fontsWidth = grdFonts->Model().Width();
    const int filesWidth = grdFiles->Model().Width();
    grdFonts->setGeometry(0, 0, Picture1->width(), Picture1->height());
    grdFiles->setGeometry(0, 0, Picture2->width(), Picture2->height());
    grdFonts->UpdateModelSize();
    grdFiles->UpdateModelSize();
    if (m_laidOut) {
        widenTextColumn(*grdFonts, fontsWidth);
        widenTextColumn(*grdFiles, filesWidth);
    }
    dirDirectory->setGeometry(grown(TwipsRect(2070, 450, 3135, 1830, dpi), filesDx, 0, foldersDx, listsDy));
    drvDrive->setGeometry(grown(TwipsRect(2070, 2400, 3135, 315, dpi), filesDx, listsDy, foldersDx, 0));
    lblFileName->move(TwipsRect(120, 390, 0, 0, dpi).topLeft());

    Frame1->setGeometry(grown(TwipsRect(60, 2940, 5325, 2715, dpi), 0, listsDy, dx, previewDy));
    lblFontName->move(TwipsRect(150, 345, 0, 0, dpi).topLeft());
    // The name box takes the width; the size box and its arrows stay at the
    // right edge.
    txtFontName->setGeometry(grown(TwipsRect(1260, 300, 2265, 285, dpi), 0, 0, dx, 0));
    Label1_0->adjustSize();
    Label1_0->move(TwipsRect(3810, 345, 0, 0, dpi).topLeft()
                   - QPoint(Label1_0->width() - TwipsToPixels(765, dpi), 0) + QPoint(dx, 0));
    txtFontSize->setGeometry(grown(TwipsRect(4620, 308, 345, 285, dpi), dx, 0, 0, 0));
    vscSize->setGeometry(grown(TwipsRect(5010, 300, 165, 300, dpi), dx, 0, 0, 0));
    const QRect preview = grown(TwipsRect(150, 690, 5025, 1875, dpi), 0, 0, dx, previewDy);
    const int previewHeight = 1875 + static_cast<int>(std::lround(PixelsToTwips(previewDy, logicalDpiY())));
    if (!m_laidOut) {
        txtDisp->setGeometry(preview);
    } else {
        txtDisp->move(preview.topLeft());
        txtDisp->setFixedWidth(preview.width());
        if (previewHeight != m_previewHeight) {
            // The box is as high as the new room, or as one line of its font
            // needs; a size too large for the room is fitted again once the
            // resizing is over.
            txtCheckHeight.SetHeight(previewHeight);
            txtDisp->setFixedHeight(TwipsToPixels(txtCheckHeight.Height(), logicalDpiY()));
            if (txtCheckHeight.Height() > previewHeight && !m_refitPending) {
                m_refitPending = true;
                QTimer::singleShot(0, this, [this] {
                    m_refitPending = false;
                    RunHandler(*this, m_services.dialogs, [this] {
                        if (txtCheckHeight.Height() > m_previewHeight)
                            CheckAndChangeHeight();
                    });
                });
            }
        }
    }
    m_previewHeight = previewHeight;
    lblStatusBar->setGeometry(grown(TwipsRect(0, 5700, 5445, 255, dpi), 0, extra.height(), dx, 0));
    m_laidOut = true;
}

void frmMain::restoreWindowSize(const QString &width, const QString &height)
{
    const std::optional<int> w = storedPixels(width, logicalDpiX());
    const std::optional<int> h = storedPixels(height, logicalDpiY());
    if (!w || !h)
        return;
    // The stored size is the window's without its frame; smaller than the
    // first size it never is, and a size no screen can hold counts as none.
    const QSize wanted = QSize(*w, *h).expandedTo(minimumSize());
    const QSize frame = frameGeometry().size() - size();
    const QList<QScreen *> screens = QGuiApplication::screens();
    const bool fits = std::any_of(screens.cbegin(), screens.cend(), [&](const QScreen *screen) {
        const QSize room = screen->availableGeometry().size();
        return wanted.width() + frame.width() <= room.width() && wanted.height() + frame.height() <= room.height();
    });
    if (fits)
        resize(wanted);
}

void frmMain::saveWindowSize(const std::function<void(const QString &, const QString &)> &save) const
{
    // A maximised window keeps the size it had before.
    const QSize shown = isMaximized() || isFullScreen() ? normalGeometry().size() : size();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int width = static_cast<int>(PixelsToTwips(shown.width(), logicalDpiX()));
    const int height = static_cast<int>(PixelsToTwips(shown.height(), logicalDpiY()));
    const auto single = [](int value) { return QString::number(static_cast<float>(value), 'g', 7); };
    if (width > 0 && width <= PixelsToTwips(screen.width(), logicalDpiX()))
        save(QStringLiteral("frmMainWidth"), single(width));
    if (height > 0 && height <= PixelsToTwips(screen.height(), logicalDpiY()))
        save(QStringLiteral("frmMainHeight"), single(height));
}

} // namespace glyphor
