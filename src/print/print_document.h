#pragma once

#include "platform/print_service.h"

#include <QHash>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QFontMetricsF;
class QImage;

namespace glyphor {

class PdfParts;

// One piece of text placed on a page, in one font.
struct TextRun
{
    QString text;
    QString fontName; // the name the font was asked for by
    QString family;   // the family it is drawn with
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    double x = 0; // twips from the page's left edge
    double y = 0; // twips from the page's top edge to the baseline
};

struct PrintedPage
{
    std::vector<TextRun> runs;
};

// The document's actions.
namespace PrintAction {
inline constexpr int StartDoc = 3;
inline constexpr int NewPage = 4;
inline constexpr int EndDoc = 6;
inline constexpr int AbandonDoc = 7;
inline constexpr int PrintDoc = 11;
}

// The print document: text written at the current position in the current
// font, laid out on pages that are held until the ended document is
// printed. A long document is held written out in parts: once the finished
// pages hold text in many fonts or are many, they are written to a part of
// the document, so that neither they nor the fonts they use stay in memory. Tab stops stand every half inch from the left margin; text that
// reaches the right margin continues on the next line (broken after a
// blank where the line has one), and a line that does not fit above the
// bottom margin starts the next page. Lengths are in twips.
class PrintDocument
{
public:
    explicit PrintDocument(PrintService &printer);
    ~PrintDocument();
    PrintDocument(const PrintDocument &) = delete;
    PrintDocument &operator=(const PrintDocument &) = delete;

    // Font name. Reading it back gives the family actually used: a name the
    // system lacks reads back as its substitute (a family known from several
    // foundries reads back without the foundry). A blank name raises error 5.
    void SetFontName(const QString &name);
    // A font drawn in the face registered under faceFamily (a font file's
    // own face), known to the document as name.
    void SetFontFace(const QString &name, const QString &faceFamily);
    QString FontName();

    void SetFontSize(double points);
    double FontSize() const { return m_font.size; }
    void SetFontBold(bool on) { m_font.bold = on; m_fontIndex = -1; }
    bool FontBold() const { return m_font.bold; }
    void SetFontItalic(bool on) { m_font.italic = on; m_fontIndex = -1; }
    bool FontItalic() const { return m_font.italic; }
    void SetFontUnderline(bool on) { m_font.underline = on; m_fontIndex = -1; }
    bool FontUnderline() const { return m_font.underline; }

    // Writes text at the current position. CR LF (or a lone LF) ends the
    // line; a Tab moves to the next tab stop. Raises error 5 when no
    // document is started.
    void Text(const QString &text);

    // The next `lines` lines share what is left of the page: a line taller
    // than its share is set at that pitch, so that all of them fit above
    // the bottom margin. Lines that fit as they are keep their height.
    void FitLines(int lines);

    void SetMarginLeft(int twips) { m_marginLeft = twips; }
    void SetMarginRight(int twips) { m_marginRight = twips; }
    void SetMarginTop(int twips) { m_marginTop = twips; }
    void SetMarginBottom(int twips) { m_marginBottom = twips; }

    // The paper of the printer the document will go to.
    int PageWidth() const;
    int PageHeight() const;

    // Start, new page, end, print the ended document, abandon. Printing
    // raises RuntimeError when the output could not be written, and 482
    // after a printer refused the job (the pages are then in a PDF file,
    // Outcome() says where).
    void Action(int action);

    enum class State { Idle, Open, Ended };
    State state() const { return m_state; }

    // The composed pages up to the current line that are not yet written
    // out in a part; after printing, the pages printed last, until the next
    // start or abandon. A document of one part has all its pages here.
    const std::vector<PrintedPage> &Pages() const { return m_pages; }
    // Parts the document was written out in so far; after printing, those
    // of the document printed (0 for a document printed in one go).
    int PartsWritten() const { return m_partsWritten; }
    // Whether text drawn in family is still held: on a page not yet written
    // out, on the line being composed, or in the current font. A font that
    // is no longer held can be let go of.
    bool Uses(const QString &family) const;
    // Where the last printed document went; empty before.
    QString Destination() const { return m_destination; }
    bool LastPrintFailed() const { return m_printerFailed; }
    bool DestinationIsFile() const { return m_destinationIsFile; }
    // The user cancelled the hand-over; the pages are in the file
    // Destination() names.
    bool LastPrintCancelled() const { return m_printCancelled; }
    // What printing the ended document calls while the print system takes
    // the job: lets events run, says whether the user cancelled.
    void SetHandOverWait(HandOverWait wait) { m_handOverWait = std::move(wait); }

private:
    struct FontSpec
    {
        QString name;
        QString family;
        double size = 10;
        bool bold = false;
        bool italic = false;
        bool underline = false;
    };
    struct Piece
    {
        QString text;
        int font = 0;
        double x = 0;
        double width = 0;
        bool blank = false;
        bool afterTab = false;
    };
    struct Metrics
    {
        double ascent = 0;
        double descent = 0;
        double leading = 0;
    };

    void start();
    void placeWord(const QString &word, bool blank);
    void tab();
    void endLine();
    void newPage();
    void printEnded();
    void writeOutFinishedPages();
    int currentFont();
    double widthOf(const QString &text, int font);
    Metrics metricsOf(int font);
    QFontMetricsF &fontMetrics(int font);
    QString resolvedFamily(const QString &name);
    double rightEdge() const;

    PrintService &m_printer;
    FontSpec m_font;
    bool m_fontIsFace = false;
    int m_fontIndex = -1;
    std::vector<FontSpec> m_fonts;
    QHash<QString, int> m_fontIds;
    std::vector<std::unique_ptr<QFontMetricsF>> m_metrics;
    int m_liveMetrics = 0;
    std::unique_ptr<QImage> m_measuringDevice;
    QHash<QString, QString> m_resolved;

    int m_marginLeft = 0;
    int m_marginRight = 0;
    int m_marginTop = 0;
    int m_marginBottom = 0;
    QSizeF m_page;

    State m_state = State::Idle;
    std::vector<PrintedPage> m_pages;
    // The families of the text on m_pages.
    QHash<QString, int> m_pageFamilies;
    std::unique_ptr<PdfParts> m_parts;
    int m_partsWritten = 0;
    std::vector<Piece> m_line;
    double m_x = 0;
    double m_y = 0;
    int m_fitLines = 0;      // lines left that share the space below
    double m_linePitch = 0;  // the most each of them may take
    QString m_destination;
    bool m_printerFailed = false;
    bool m_destinationIsFile = false;
    bool m_printCancelled = false;
    HandOverWait m_handOverWait;
};

} // namespace glyphor
