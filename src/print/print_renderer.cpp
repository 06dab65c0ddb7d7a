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
    const double scaleX = device.logicalDpiX() / 1440.0;
    const double scaleY = device.logicalDpiY() / 1440.0;
    painter.setPen(Qt::black);
    bool first = true;
    for (const PrintedPage &page : pages) {
        if (!first && !device.newPage()) {
            painter.end();
            return false;
        }
        first = false;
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
    return painter.end();
}

} // namespace glyphor
