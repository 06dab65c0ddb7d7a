#pragma once

#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace glyphor {

struct PrintedPage;

// Draws composed pages on device, one device page each, at their positions
// from the paper's top-left corner. The device's page layout is the
// caller's (the paper the pages were composed for, no margins). Returns
// false when the device cannot be painted on.
bool RenderPages(const std::vector<PrintedPage> &pages, QPagedPaintDevice &device);

// Draws one page with painter, whose device has dpi dots per inch in both
// directions (point sizes follow the device's own resolution).
void PaintPage(const PrintedPage &page, QPainter &painter, double dpiX, double dpiY);

} // namespace glyphor
