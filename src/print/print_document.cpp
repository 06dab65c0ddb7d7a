#include "print/print_document.h"

#include "platform/pdf_parts.h"
#include "platform/print_service.h"
#include "platform/runtime_error.h"
#include "print/print_renderer.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace glyphor {

namespace {

constexpr double TwipsPerInch = 1440.0;
constexpr double TabStop = 720.0;
// Rounding slack, so that text ending exactly at the margin still fits.
constexpr double Slack = 0.01;

constexpr int InvalidProcedureCall = 5;
constexpr int MaxLiveMetrics = 64;
// Finished pages are written out once they hold text in this many fonts, or
// are this many: Qt's PDF writer keeps each font it has drawn with, with its
// data, until the end of its document.
constexpr int FontsPerPart = 24;
constexpr std::size_t PagesPerPart = 100;

QFont qtFont(const QString &family, double size, bool bold, bool italic, bool underline)
{
    QFont font(family);
    font.setPointSizeF(size);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    // A character the font lacks is printed as the font's own missing-glyph
    // mark, never borrowed from another font: the sheet shows this font.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

// Qt names a family it knows from several foundries "Family [Foundry]"
// (the URW fonts come as OpenType and as Type 1); the family itself is the
// name the font was asked by.
QString withoutFoundry(const QString &family)
{
    if (!family.endsWith(u']'))
        return family;
    const qsizetype open = family.lastIndexOf(QStringLiteral(" ["));
    return open > 0 ? family.left(open) : family;
}

} // namespace

PrintDocument::PrintDocument(PrintService &printer) : m_printer(printer)
{
    m_font.name = QStringLiteral("Arial");
}

PrintDocument::~PrintDocument() = default;

QString PrintDocument::resolvedFamily(const QString &name)
{
    const auto known = m_resolved.constFind(name);
    if (known != m_resolved.constEnd())
        return *known;
    const QString family = QFontInfo(QFont(name)).family();
    m_resolved.insert(name, family);
    return family;
}

void PrintDocument::SetFontName(const QString &name)
{
    if (name.trimmed().isEmpty())
        throw RuntimeError(InvalidProcedureCall);
    m_font.name = name;
    m_font.family = resolvedFamily(name);
    m_fontIsFace = false;
    m_fontIndex = -1;
}

void PrintDocument::SetFontFace(const QString &name, const QString &faceFamily)
{
    if (faceFamily.isEmpty()) {
        SetFontName(name);
        return;
    }
    m_font.name = name;
    m_font.family = faceFamily;
    m_fontIsFace = true;
    m_fontIndex = -1;
}

QString PrintDocument::FontName()
{
    // A font file's own face is known by the name it was given.
    if (m_fontIsFace)
        return m_font.name;
    if (m_font.family.isEmpty())
        m_font.family = resolvedFamily(m_font.name);
    // The text is drawn by the foundry Qt chose; the name is compared with
    // what was asked for.
    return withoutFoundry(m_font.family);
}

void PrintDocument::SetFontSize(double points)
{
    if (!(points > 0))
        throw RuntimeError(InvalidProcedureCall);
    m_font.size = points;
    m_fontIndex = -1;
}

int PrintDocument::PageWidth() const
{
    return int(std::lround(m_printer.PageSizeTwips().width()));
}

int PrintDocument::PageHeight() const
{
    return int(std::lround(m_printer.PageSizeTwips().height()));
}

int PrintDocument::currentFont()
{
    if (m_fontIndex >= 0)
        return m_fontIndex;
    if (m_font.family.isEmpty())
        m_font.family = resolvedFamily(m_font.name);
    const QString key = m_font.name + QChar(0) + m_font.family + QChar(0)
                        + QString::number(m_font.size) + QChar(m_font.bold ? u'b' : u'-')
                        + QChar(m_font.italic ? u'i' : u'-') + QChar(m_font.underline ? u'u' : u'-');
    const auto found = m_fontIds.constFind(key);
    if (found != m_fontIds.constEnd()) {
        m_fontIndex = *found;
        return m_fontIndex;
    }
    m_fontIndex = int(m_fonts.size());
    m_fonts.push_back(m_font);
    m_metrics.push_back(nullptr);
    m_fontIds.insert(key, m_fontIndex);
    return m_fontIndex;
}

QFontMetricsF &PrintDocument::fontMetrics(int font)
{
    std::unique_ptr<QFontMetricsF> &metrics = m_metrics[std::size_t(font)];
    if (!metrics) {
        // Metrics hold their font engines alive in Qt's font cache; a run
        // over many fonts lets go of the older ones.
        if (++m_liveMetrics > MaxLiveMetrics) {
            for (std::unique_ptr<QFontMetricsF> &held : m_metrics)
                held.reset();
            m_liveMetrics = 1;
        }
        // Measured on a device of 1440 dots per inch: its units are twips.
        if (!m_measuringDevice) {
            m_measuringDevice = std::make_unique<QImage>(1, 1, QImage::Format_ARGB32);
            const int dotsPerMeter = int(std::lround(TwipsPerInch / 0.0254));
            m_measuringDevice->setDotsPerMeterX(dotsPerMeter);
            m_measuringDevice->setDotsPerMeterY(dotsPerMeter);
        }
        const FontSpec &face = m_fonts[std::size_t(font)];
        metrics = std::make_unique<QFontMetricsF>(
            qtFont(face.family, face.size, face.bold, face.italic, face.underline),
            m_measuringDevice.get());
    }
    return *metrics;
}

double PrintDocument::widthOf(const QString &text, int font)
{
    return fontMetrics(font).horizontalAdvance(text);
}

PrintDocument::Metrics PrintDocument::metricsOf(int font)
{
    const QFontMetricsF &metrics = fontMetrics(font);
    return Metrics{metrics.ascent(), metrics.descent(), std::max(0.0, metrics.leading())};
}

double PrintDocument::rightEdge() const
{
    return std::max(m_page.width() - m_marginRight, m_marginLeft + 1.0);
}

void PrintDocument::start()
{
    m_parts.reset();
    m_partsWritten = 0;
    m_pageFamilies.clear();
    m_pages.clear();
    m_line.clear();
    m_resolved.clear();
    m_page = m_printer.PageSizeTwips();
    m_pages.emplace_back();
    m_x = m_marginLeft;
    m_y = m_marginTop;
    m_fitLines = 0;
    m_state = State::Open;
}

void PrintDocument::Text(const QString &text)
{
    if (m_state != State::Open)
        throw RuntimeError(InvalidProcedureCall);
    QString word;
    bool blank = false;
    const auto flush = [&] {
        if (!word.isEmpty())
            placeWord(word, blank);
        word.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            flush();
            // CR LF is one line end; a CR of its own ends the line too.
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endLine();
        } else if (c == u'\n') {
            flush();
            endLine();
        } else if (c == u'\t') {
            flush();
            tab();
        } else {
            const bool isBlank = c == u' ';
            if (!word.isEmpty() && isBlank != blank)
                flush();
            blank = isBlank;
            word.append(c);
        }
    }
    flush();
}

void PrintDocument::tab()
{
    const double offset = m_x - m_marginLeft;
    const double next = m_marginLeft + (std::floor(offset / TabStop + Slack) + 1) * TabStop;
    if (next > rightEdge() + Slack) {
        endLine();
        return;
    }
    m_x = next;
    if (!m_line.empty())
        m_line.back().afterTab = false;
    // Marks the position: what follows a tab is never moved by wrapping.
    m_line.push_back(Piece{QString(), currentFont(), m_x, 0, false, true});
}

void PrintDocument::placeWord(const QString &word, bool blank)
{
    const int font = currentFont();
    const double width = widthOf(word, font);
    if (m_x + width <= rightEdge() + Slack) {
        m_line.push_back(Piece{word, font, m_x, width, blank, false});
        m_x += width;
        return;
    }
    if (blank) {
        // Blanks at the end of a line vanish.
        endLine();
        return;
    }
    // Move the word begun on this line (the pieces after its last blank)
    // to the next line with this part.
    qsizetype lastBlank = -1;
    for (qsizetype i = qsizetype(m_line.size()) - 1; i >= 0; --i) {
        const Piece &piece = m_line[std::size_t(i)];
        if (piece.afterTab)
            break;
        if (piece.blank) {
            lastBlank = i;
            break;
        }
    }
    if (lastBlank >= 0) {
        std::vector<Piece> carried(m_line.begin() + lastBlank + 1, m_line.end());
        m_line.erase(m_line.begin() + lastBlank, m_line.end());
        endLine();
        for (Piece &piece : carried) {
            piece.x = m_x;
            m_x += piece.width;
            m_line.push_back(std::move(piece));
        }
        if (m_x + width <= rightEdge() + Slack) {
            m_line.push_back(Piece{word, font, m_x, width, false, false});
            m_x += width;
            return;
        }
    }
    if (m_x > m_marginLeft + Slack) {
        endLine();
        placeWord(word, false);
        return;
    }
    // A word longer than a line is broken between characters.
    qsizetype fits = 1;
    while (fits < word.size() && m_x + widthOf(word.left(fits + 1), font) <= rightEdge() + Slack)
        ++fits;
    if (fits < word.size() && word.at(fits - 1).isHighSurrogate())
        fits = fits > 1 ? fits - 1 : fits + 1;
    const QString head = word.left(fits);
    const double headWidth = widthOf(head, font);
    m_line.push_back(Piece{head, font, m_x, headWidth, false, false});
    m_x += headWidth;
    if (fits < word.size()) {
        endLine();
        placeWord(word.mid(fits), false);
    }
}

void PrintDocument::endLine()
{
    Metrics line;
    bool any = false;
    for (const Piece &piece : m_line) {
        if (piece.text.isEmpty())
            continue;
        const Metrics m = metricsOf(piece.font);
        line.ascent = std::max(line.ascent, m.ascent);
        line.descent = std::max(line.descent, m.descent);
        line.leading = std::max(line.leading, m.leading);
        any = true;
    }
    if (!any)
        line = metricsOf(currentFont());
    double height = line.ascent + line.descent + line.leading;
    if (m_fitLines > 0) {
        --m_fitLines;
        if (height > m_linePitch) {
            line.ascent *= m_linePitch / height;
            height = m_linePitch;
        }
    }
    const double bottom = m_page.height() - m_marginBottom;
    if (m_y + height > bottom + Slack && m_y > m_marginTop + Slack)
        newPage();

    const double baseline = m_y + line.ascent;
    std::vector<TextRun> &runs = m_pages.back().runs;
    const Piece *previous = nullptr;
    for (const Piece &piece : m_line) {
        if (piece.text.isEmpty()) {
            previous = nullptr;
            continue;
        }
        // Pieces that continue one another in one font make one run.
        if (previous && previous->font == piece.font && !runs.empty()
            && std::abs(previous->x + previous->width - piece.x) < Slack) {
            runs.back().text += piece.text;
        } else {
            const FontSpec &face = m_fonts[std::size_t(piece.font)];
            runs.push_back(TextRun{piece.text, face.name, face.family, face.size, face.bold,
                                   face.italic, face.underline, piece.x, baseline});
            ++m_pageFamilies[face.family];
        }
        previous = &piece;
    }
    m_line.clear();
    m_x = m_marginLeft;
    m_y += height;
}

void PrintDocument::FitLines(int lines)
{
    const double left = m_page.height() - m_marginBottom - m_y;
    m_fitLines = lines > 0 && left > 0 ? lines : 0;
    m_linePitch = m_fitLines > 0 ? left / m_fitLines : 0;
}

void PrintDocument::newPage()
{
    m_fitLines = 0;
    // A page is started only when something is printed on it: a page that
    // holds nothing yet is used from its top instead.
    if (m_pages.empty() || !m_pages.back().runs.empty()) {
        m_pages.emplace_back();
        writeOutFinishedPages();
    }
    m_y = m_marginTop;
}


bool PrintDocument::Uses(const QString &family) const
{
    if (m_font.family == family || m_pageFamilies.contains(family))
        return true;
    return std::any_of(m_line.begin(), m_line.end(),
                       [&](const Piece &piece) { return m_fonts[std::size_t(piece.font)].family == family; });
}

// Writes every page but the one being composed to the next part, when they
// hold enough to be worth a part of their own.
void PrintDocument::writeOutFinishedPages()
{
    const std::size_t finished = m_pages.size() - 1;
    if (finished == 0 || (m_pageFamilies.size() < FontsPerPart && finished < PagesPerPart))
        return;
    if (!m_parts)
        m_parts = std::make_unique<PdfParts>(m_page);
    std::vector<PrintedPage> pages(std::make_move_iterator(m_pages.begin()),
                                   std::make_move_iterator(m_pages.end() - 1));
    m_pages.erase(m_pages.begin(), m_pages.end() - 1);
    m_parts->WritePart([&](QPagedPaintDevice &device) { return RenderPages(pages, device); });
    ++m_partsWritten;
    m_pageFamilies.clear();
    for (const TextRun &run : m_pages.back().runs)
        ++m_pageFamilies[run.family];
    // The measurements hold their fonts' engines, and the engines the
    // fonts' data.
    for (std::unique_ptr<QFontMetricsF> &held : m_metrics)
        held.reset();
    m_liveMetrics = 0;
}

void PrintDocument::Action(int action)
{
    switch (action) {
    case PrintAction::StartDoc:
        start();
        return;
    case PrintAction::NewPage:
        if (m_state != State::Open)
            throw RuntimeError(InvalidProcedureCall);
        if (!m_line.empty())
            endLine();
        newPage();
        m_x = m_marginLeft;
        return;
    case PrintAction::EndDoc:
        if (m_state != State::Open)
            return;
        if (!m_line.empty())
            endLine();
        // Blank lines that ran over the last page print nothing.
        if (m_pages.size() > 1 && m_pages.back().runs.empty())
            m_pages.pop_back();
        m_state = State::Ended;
        return;
    case PrintAction::AbandonDoc:
        m_parts.reset();
        m_partsWritten = 0;
        m_pageFamilies.clear();
        m_pages.clear();
        m_pages.shrink_to_fit();
        m_line.clear();
        m_state = State::Idle;
        return;
    case PrintAction::PrintDoc:
        printEnded();
        return;
    default:
        throw RuntimeError(InvalidProcedureCall);
    }
}

void PrintDocument::printEnded()
{
    if (m_state == State::Open)
        Action(PrintAction::EndDoc);
    if (m_state != State::Ended)
        return;
    const QString title = QStringLiteral("Glyphor");
    PrintOutcome outcome;
    if (!m_parts) {
        outcome = m_printer.Print(
            title, [this](QPagedPaintDevice &device) { return RenderPages(m_pages, device); }, m_handOverWait);
    } else {
        // A document written out in parts: the last part, then all joined.
        if (!(m_pages.size() == 1 && m_pages.front().runs.empty())) {
            m_parts->WritePart([this](QPagedPaintDevice &device) { return RenderPages(m_pages, device); });
            ++m_partsWritten;
        }
        outcome = m_printer.PrintPdf(title, m_parts->Join(), m_handOverWait);
        m_parts.reset();
    }
    // The pages stay readable until the next document starts.
    m_state = State::Idle;
    m_destination = outcome.where;
    m_printerFailed = outcome.printerFailed;
    m_destinationIsFile = outcome.kind == PrintOutcome::Kind::File;
    m_printCancelled = outcome.cancelled;
    // The print system's own reason goes below the advice.
    if (outcome.printerFailed)
        throw RuntimeError(Err::PrinterError, outcome.printerError.isEmpty()
                                                  ? ErrorDescription(Err::PrinterError)
                                                  : outcome.printerError);
}

} // namespace glyphor
