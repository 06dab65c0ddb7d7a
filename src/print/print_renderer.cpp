/*
 * Draws composed pages on a Qt paged device. RenderPages opens one painter for the whole device
 * and starts a new device page before every page except the first. PaintPage builds a font for
 * each run with font merging off, so a glyph the family lacks is not taken from another font.
 */
#include "print/print_renderer.h"

#include "print/print_document.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>

namespace glyphor {

bool RenderPages(const std::vector<PrintedPage> &pages, QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    bool first = true;
    for (const PrintedPage &page : pages) {
        if (!first && !device.newPage()) {
            painter.end();
            return false;
        }
        first = false;
        PaintPage(page, painter, device.logicalDpiX(), device.logicalDpiY());
    }
    return painter.end();
}

void PaintPage(const PrintedPage &page, QPainter &painter, double dpiX, double dpiY)
{
    // Twips become device dots at 1440 per inch: at 600 dpi, x = 1440 twips is drawn 600 dots in.
    const double scaleX = dpiX / 1440.0;
    const double scaleY = dpiY / 1440.0;
    painter.setPen(Qt::black);
    for (const TextRun &run : page.runs) {
        QFont font(run.family);
        font.setPointSizeF(run.size);
        font.setBold(run.bold);
        font.setItalic(run.italic);
        font.setUnderline(run.underline);
        font.setStyleStrategy(QFont::NoFontMerging);
        painter.setFont(font);
        painter.drawText(QPointF(run.x * scaleX, run.y * scaleY), run.text);
    }
}

} // namespace glyphor
