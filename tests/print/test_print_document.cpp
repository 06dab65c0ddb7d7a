/*
 * Tests PrintDocument, which lays text out into pages of TextRun records positioned in twips and
 * hands finished pages to a print service. A document is started with Action(StartDoc), given
 * margins and a font, fed with Text, and then ended (EndDoc), printed (PrintDoc) or dropped
 * (AbandonDoc). A FakePrintService records each job's PDF and reports the paper size. Tests cover
 * font substitution, tabs, line ends, wrapping at blanks and inside long words, page breaks,
 * FitLines, avoiding blank pages, and the raised error numbers.
 */
#include "print/print_document.h"

#include "fake_print_service.h"
#include "pdf_tools.h"
#include "test_environment.h"
#include "test_helpers.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

#include <memory>

using namespace glyphor;
using glyphor::test::FakePrintService;
using glyphor::test::errorNumberOf;

namespace {

// Twips on all four sides; expected run positions are computed from it.
constexpr int Margin = 385;

class PrintDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        printer = std::make_unique<FakePrintService>(m_folder.path());
        doc = std::make_unique<PrintDocument>(*printer);
    }

    // A started document with the run's margins, in 10-point Arial.
    void startDocument()
    {
        doc->Action(PrintAction::StartDoc);
        doc->SetMarginLeft(Margin);
        doc->SetMarginRight(Margin);
        doc->SetMarginTop(Margin);
        doc->SetMarginBottom(Margin);
        // Each call begins a fresh page list, so tests may start several documents and inspect
        // only the latest; NoPageIsLeftBlank relies on this after a 200-line first document.
        doc->Action(PrintAction::StartDoc);
        doc->SetFontName(QStringLiteral("Arial"));
        doc->SetFontSize(10);
    }

    // Runs of all pages in page order, flattened.
    std::vector<TextRun> allRuns() const
    {
        std::vector<TextRun> runs;
        for (const PrintedPage &page : doc->Pages())
            runs.insert(runs.end(), page.runs.begin(), page.runs.end());
        return runs;
    }

    // Advance of text in twips, measured independently of the document.
    // Measured at 1440 dots per inch, where a unit is a twip: at the screen's
    // resolution full hinting rounds each advance up to whole pixels, and a
    // line the document fitted would measure wider than it is.
    static double twipsWidth(const QString &family, double size, const QString &text)
    {
        QImage device(1, 1, QImage::Format_ARGB32);
        // 1440 dots per inch expressed per metre (one inch is 0.0254 m); the 1x1 image only
        // supplies that resolution to the font metrics.
        const int dotsPerMeter = int(std::lround(1440 / 0.0254));
        device.setDotsPerMeterX(dotsPerMeter);
        device.setDotsPerMeterY(dotsPerMeter);
        QFont font(family);
        font.setPointSizeF(size);
        return QFontMetricsF(font, &device).horizontalAdvance(text);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<FakePrintService> printer;
    std::unique_ptr<PrintDocument> doc;
};

TEST_F(PrintDocumentTest, RunsCarryFontSizeStyleAndPosition)
{
    startDocument();
    doc->Text(QStringLiteral("Title"));
    doc->SetFontName(QStringLiteral("DejaVu Serif"));
    doc->SetFontSize(14);
    doc->SetFontBold(true);
    doc->SetFontItalic(true);
    doc->SetFontUnderline(true);
    doc->Text(QStringLiteral("Big"));
    doc->Action(PrintAction::EndDoc);

    const std::vector<TextRun> runs = allRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, QStringLiteral("Title"));
    EXPECT_EQ(runs[0].fontName, QStringLiteral("Arial"));
    EXPECT_EQ(runs[0].family, QStringLiteral("Liberation Sans"));
    EXPECT_EQ(runs[0].size, 10);
    EXPECT_FALSE(runs[0].bold || runs[0].italic || runs[0].underline);
    // Arial is drawn as Liberation Sans while fontName keeps the requested name, and the first run
    // starts at the left margin.
    EXPECT_DOUBLE_EQ(runs[0].x, Margin);

    EXPECT_EQ(runs[1].text, QStringLiteral("Big"));
    EXPECT_EQ(runs[1].family, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(runs[1].size, 14);
    EXPECT_TRUE(runs[1].bold && runs[1].italic && runs[1].underline);
    EXPECT_GT(runs[1].x, Margin);
    // One line: both on the baseline set by the larger font.
    EXPECT_DOUBLE_EQ(runs[0].y, runs[1].y);
    // Both runs share one baseline more than 0.7 of the 14-point height below the margin (14*20 =
    // 280 twips, so over 196), i.e. the larger font sets the line even for the earlier run.
    EXPECT_GT(runs[0].y, Margin + 14 * 20 * 0.7);
}

TEST_F(PrintDocumentTest, FontNameReadsBackTheFontUsed)
{
    startDocument();
    doc->SetFontName(QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(doc->FontName(), QStringLiteral("DejaVu Sans Mono"));
    doc->SetFontName(QStringLiteral("Courier New"));
    // Courier New reads back as its substitute, and an unknown name reads back as some other,
    // non-empty face.
    EXPECT_EQ(doc->FontName(), QStringLiteral("Liberation Mono"));
    doc->SetFontName(QStringLiteral("No Such Typeface Anywhere"));
    EXPECT_NE(doc->FontName(), QStringLiteral("No Such Typeface Anywhere"));
    EXPECT_FALSE(doc->FontName().isEmpty());
    // A file's own face keeps the name it was given.
    doc->SetFontFace(QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(doc->FontName(), QStringLiteral("DejaVu Sans"));
    doc->Text(QStringLiteral("x"));
    doc->Action(PrintAction::EndDoc);
    ASSERT_EQ(allRuns().size(), 1u);
    EXPECT_EQ(allRuns()[0].family, QStringLiteral("DejaVu Serif"));
}

TEST_F(PrintDocumentTest, BlankFontNameAndTextOutsideADocumentRaise)
{
    // errorNumberOf yields the raised error's number: 5 for text before StartDoc and for an empty
    // or all-blank name. A refused name leaves the current font unchanged, here Arial's
    // substitute.
    EXPECT_EQ(errorNumberOf([&] { doc->Text(QStringLiteral("x")); }), 5);
    startDocument();
    EXPECT_EQ(errorNumberOf([&] { doc->SetFontName(QString()); }), 5);
    EXPECT_EQ(errorNumberOf([&] { doc->SetFontName(QStringLiteral("  ")); }), 5);
    EXPECT_EQ(doc->FontName(), QStringLiteral("Liberation Sans"));
}

TEST_F(PrintDocumentTest, TabsStopEveryHalfInchFromTheLeftMargin)
{
    struct Case
    {
        const char *name;
        QString text;
        double xOfX;
    };
    // Stops fall every 720 twips (half an inch) from the margin: one tab gives Margin+720, two
    // give Margin+1440, and "ab" still jumps to 720. The value -1 marks the case checked by
    // measurement instead.
    const std::vector<Case> cases = {
        {"one tab", QStringLiteral("\tX"), Margin + 720},
        {"two tabs", QStringLiteral("\t\tX"), Margin + 1440},
        {"short text then tab", QStringLiteral("ab\tX"), Margin + 720},
        {"text past the first stop", QStringLiteral("abcdefghijklmnop\tX"), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startDocument();
        doc->Text(c.text);
        doc->Action(PrintAction::EndDoc);
        const std::vector<TextRun> runs = allRuns();
        ASSERT_FALSE(runs.empty());
        const TextRun &last = runs.back();
        EXPECT_EQ(last.text, QStringLiteral("X"));
        if (c.xOfX > 0) {
            EXPECT_DOUBLE_EQ(last.x, c.xOfX);
        } else {
            // Text past the first stop sends X to a later stop, beyond the measured end of the
            // text and a whole multiple of 720 from the margin.
            const double textEnd = Margin + twipsWidth(QStringLiteral("Liberation Sans"), 10,
                                                       QStringLiteral("abcdefghijklmnop"));
            EXPECT_GT(last.x, textEnd);
            EXPECT_DOUBLE_EQ(std::fmod(last.x - Margin, 720.0), 0.0);
        }
    }
}

TEST_F(PrintDocumentTest, LineEndsStartTheNextLineAtTheLeftMargin)
{
    startDocument();
    // CRLF and a lone LF both end a line. The two separate "\r\n" texts after "three" leave one
    // empty line, so "five" is two steps down. One step lies between 0.9 and 1.5 of 10 points in
    // twips (180 to 300).
    doc->Text(QStringLiteral("one\r\ntwo\nthree"));
    doc->Text(QStringLiteral("\r\n"));
    doc->Text(QStringLiteral("\r\n"));
    doc->Text(QStringLiteral("five"));
    doc->Action(PrintAction::EndDoc);
    const std::vector<TextRun> runs = allRuns();
    ASSERT_EQ(runs.size(), 4u);
    const double step = runs[1].y - runs[0].y;
    EXPECT_GT(step, 10 * 20 * 0.9);
    EXPECT_LT(step, 10 * 20 * 1.5);
    EXPECT_DOUBLE_EQ(runs[2].y - runs[1].y, step);
    // The empty line between "three" and "five" takes a line of its own.
    EXPECT_DOUBLE_EQ(runs[3].y - runs[2].y, 2 * step);
    for (const TextRun &run : runs)
        EXPECT_DOUBLE_EQ(run.x, Margin);
}

TEST_F(PrintDocumentTest, TextReachingTheRightMarginContinuesOnTheNextLine)
{
    // Twelve sentences at 24 points take several lines; feeding them whole or one character at a
    // time must break them the same way.
    const QString words = QStringLiteral("The quick brown fox jumps over the lazy dog. ").repeated(12);
    for (const bool oneCharacterAtATime : {false, true}) {
        SCOPED_TRACE(oneCharacterAtATime ? "one character at a time" : "one text");
        startDocument();
        doc->SetFontSize(24);
        if (oneCharacterAtATime) {
            for (const QChar c : words)
                doc->Text(QString(c));
        } else {
            doc->Text(words);
        }
        doc->Action(PrintAction::EndDoc);
        const std::vector<TextRun> runs = allRuns();
        ASSERT_GT(runs.size(), 3u);
        const double right = printer->pageTwips.width() - Margin;
        QString joined;
        for (const TextRun &run : runs) {
            EXPECT_GE(run.x, Margin);
            // A run's trimmed width must end within one twip of the right margin, so a trailing
            // blank at a break is not counted.
            EXPECT_LE(run.x + twipsWidth(run.family, 24, run.text.trimmed()), right + 1);
            joined += run.text;
            // Runs are joined with a blank where one is missing and compared after simplified(),
            // so the test sees only the word order, not where the blanks went.
            if (!joined.endsWith(u' '))
                joined += u' ';
        }
        // Lines break at blanks, never inside a word.
        EXPECT_EQ(joined.simplified(), words.simplified());
    }
}

TEST_F(PrintDocumentTest, AWordLongerThanALineIsBrokenBetweenCharacters)
{
    startDocument();
    doc->SetFontSize(54);
    // Sixty W's at 54 points cannot fit on one line; the word is cut into at least three runs,
    // each at the margin, that rejoin to the word with nothing added or lost.
    const QString word = QString(QStringLiteral("W")).repeated(60);
    doc->Text(word);
    doc->Action(PrintAction::EndDoc);
    const std::vector<TextRun> runs = allRuns();
    ASSERT_GE(runs.size(), 3u);
    QString joined;
    for (const TextRun &run : runs) {
        EXPECT_DOUBLE_EQ(run.x, Margin);
        joined += run.text;
    }
    EXPECT_EQ(joined, word);
}

TEST_F(PrintDocumentTest, LinesBelowTheBottomMarginGoOnTheNextPage)
{
    startDocument();
    for (int i = 0; i < 200; ++i)
        doc->Text(QStringLiteral("Line %1\r\n").arg(i));
    doc->Action(PrintAction::EndDoc);
    const std::vector<PrintedPage> &pages = doc->Pages();
    ASSERT_GE(pages.size(), 3u);
    int total = 0;
    for (const PrintedPage &page : pages) {
        ASSERT_FALSE(page.runs.empty());
        // Each page's first baseline is within 400 twips of the top margin and its last is not
        // below the bottom margin; all 200 lines survive the breaks.
        EXPECT_LT(page.runs.front().y, Margin + 400);
        EXPECT_LE(page.runs.back().y, printer->pageTwips.height() - Margin);
        total += int(page.runs.size());
    }
    EXPECT_EQ(total, 200);
    // Page 1 begins with the line numbered by page 0's line count, so no line is skipped or
    // repeated at the break.
    EXPECT_EQ(pages[1].runs.front().text, QStringLiteral("Line %1").arg(pages[0].runs.size()));
}

TEST_F(PrintDocumentTest, NewPageActionStartsAPageAtTheTop)
{
    startDocument();
    doc->Text(QStringLiteral("first"));
    doc->Action(PrintAction::NewPage);
    doc->Text(QStringLiteral("second"));
    doc->Action(PrintAction::EndDoc);
    ASSERT_EQ(doc->Pages().size(), 2u);
    EXPECT_EQ(doc->Pages()[0].runs[0].text, QStringLiteral("first"));
    EXPECT_EQ(doc->Pages()[1].runs[0].text, QStringLiteral("second"));
    // A new page starts on the same baseline as the first.
    EXPECT_DOUBLE_EQ(doc->Pages()[0].runs[0].y, doc->Pages()[1].runs[0].y);
}

TEST_F(PrintDocumentTest, FittedLinesShareTheRestOfThePageOnlyWhenTheyWouldRunOver)
{
    // Gives (page index, baseline) for every run of a heading followed by the given rows, with
    // FitLines(fit) applied after the heading when fit > 0.
    const auto baselines = [&](int fit, int lines) {
        startDocument();
        doc->Text(QStringLiteral("Heading\r\n"));
        if (fit > 0)
            doc->FitLines(fit);
        for (int i = 0; i < lines; ++i)
            doc->Text(QStringLiteral("Row %1\r\n").arg(i));
        doc->Action(PrintAction::EndDoc);
        std::vector<std::pair<std::size_t, double>> result;
        for (std::size_t p = 0; p < doc->Pages().size(); ++p)
            for (const TextRun &run : doc->Pages()[p].runs)
                result.emplace_back(p, run.y);
        return result;
    };
    // Lines that fit keep their own height.
    EXPECT_EQ(baselines(10, 10), baselines(0, 10));
    // 400 lines of 10 points run over a page; fitted, they share it evenly.
    ASSERT_GT(baselines(0, 400).back().first, 0u);
    // 400 rows plus the heading make 401 runs, all on page 0 and above the bottom margin, evenly
    // spaced, so rows 300 to 400 span 100 pitches.
    const auto fitted = baselines(400, 400);
    ASSERT_EQ(fitted.size(), 401u);
    EXPECT_EQ(fitted.back().first, 0u);
    EXPECT_LE(fitted.back().second, printer->pageTwips.height() - Margin);
    const double pitch = fitted[2].second - fitted[1].second;
    EXPECT_NEAR(fitted[400].second - fitted[300].second, 100 * pitch, 0.01);
    // Only the lines asked for are fitted: the next runs on as before.
    startDocument();
    // FitLines(1) covers only "one"; the 400 rows after it use their normal height and spill onto
    // a second page.
    doc->FitLines(1);
    doc->Text(QStringLiteral("one\r\n"));
    for (int i = 0; i < 400; ++i)
        doc->Text(QStringLiteral("Row %1\r\n").arg(i));
    EXPECT_GT(doc->Pages().size(), 1u);
}

// A page is started only when something is printed on it: a page filled
// exactly, followed by a line end or a new page, leaves no blank page.
TEST_F(PrintDocumentTest, NoPageIsLeftBlank)
{
    // How many lines fill a page.
    startDocument();
    for (int i = 0; i < 200; ++i)
        doc->Text(QStringLiteral("Line %1\r\n").arg(i));
    // The first page of a 200-line document gives the lines per page; each case then writes
    // exactly that many lines, so the page is full before its "after" text.
    const int perPage = int(doc->Pages().at(0).runs.size());
    ASSERT_GT(perPage, 10);

    struct Case
    {
        const char *name;
        QString after; // written after a full page; "|" is a new page
        int pages;
        QString lastPageStart;
    };
    // Line ends or NewPage after a full page add no page; text after them adds one page beginning
    // with that text, and a doubled NewPage still adds only one.
    const Case cases[] = {
        {"line end, new page, text", QStringLiteral("\r\n|next"), 2, QStringLiteral("next")},
        {"line end, then the end", QStringLiteral("\r\n"), 1, QString()},
        {"new page, then the end", QStringLiteral("|"), 1, QString()},
        {"blank lines, new page, text", QStringLiteral("\r\n\r\n\r\n|next"), 2, QStringLiteral("next")},
        {"new page twice, text", QStringLiteral("||next"), 2, QStringLiteral("next")},
        {"line end, text", QStringLiteral("\r\nnext"), 2, QStringLiteral("next")},
    };
    for (const Case &c : cases) {
        startDocument();
        for (int i = 0; i < perPage; ++i)
            doc->Text(QStringLiteral("Line %1\r\n").arg(i));
        const QStringList parts = c.after.split(u'|');
        for (qsizetype k = 0; k < parts.size(); ++k) {
            if (k > 0)
                doc->Action(PrintAction::NewPage);
            doc->Text(parts.at(k));
        }
        // Printed without EndDoc; the PDF's page count must match Pages() as well.
        doc->Action(PrintAction::PrintDoc);
        ASSERT_EQ(doc->Pages().size(), std::size_t(c.pages)) << c.name;
        EXPECT_EQ(glyphor::test::pdfPageCount(printer->jobs.back().pdf), c.pages) << c.name;
        if (c.pages > 1) {
            ASSERT_FALSE(doc->Pages().back().runs.empty()) << c.name;
            EXPECT_EQ(doc->Pages().back().runs.front().text, c.lastPageStart) << c.name;
        }
    }
}

TEST_F(PrintDocumentTest, PagesAreHeldUntilPrintedAndAbandonDiscardsThem)
{
    startDocument();
    doc->Text(QStringLiteral("Held text"));
    doc->Action(PrintAction::NewPage);
    doc->Text(QStringLiteral("Second page"));
    doc->Action(PrintAction::EndDoc);
    // EndDoc only holds the pages; nothing reaches the printer before PrintDoc, after which
    // Destination names the job's PDF.
    EXPECT_TRUE(printer->jobs.empty());
    doc->Action(PrintAction::PrintDoc);
    ASSERT_EQ(printer->jobs.size(), 1u);
    EXPECT_EQ(doc->Destination(), printer->jobs[0].pdf);
    const QString text = glyphor::test::pdfText(printer->jobs[0].pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Held text")));
    EXPECT_TRUE(text.contains(QStringLiteral("Second page")));
    EXPECT_EQ(glyphor::test::pdfPageCount(printer->jobs[0].pdf), 2);
    // Arial is embedded under its substitute's name.
    EXPECT_TRUE(glyphor::test::pdfFonts(printer->jobs[0].pdf).contains(QStringLiteral("LiberationSans")));

    startDocument();
    doc->Text(QStringLiteral("Never printed"));
    doc->Action(PrintAction::AbandonDoc);
    EXPECT_TRUE(doc->Pages().empty());
    EXPECT_EQ(doc->state(), PrintDocument::State::Idle);
    // An abandoned document is Idle with no pages, and PrintDoc then sends nothing, so the job
    // count stays at 1.
    doc->Action(PrintAction::PrintDoc);
    EXPECT_EQ(printer->jobs.size(), 1u);
}

TEST_F(PrintDocumentTest, PageSizeIsThePrintersPaper)
{
    printer->pageTwips = QSizeF(12240, 15840);
    // The size is read from the printer's paper in twips: 12240 by 15840 here.
    EXPECT_EQ(doc->PageWidth(), 12240);
    EXPECT_EQ(doc->PageHeight(), 15840);
}

TEST_F(PrintDocumentTest, APrinterThatRefusesTheJobRaisesPrinterErrorWithTheFileKept)
{
    startDocument();
    doc->Text(QStringLiteral("kept"));
    doc->Action(PrintAction::EndDoc);
    printer->printerRefuses = true;
    // A refused job raises error 482 and sets LastPrintFailed, while the PDF at Destination still
    // holds the text.
    EXPECT_EQ(errorNumberOf([&] { doc->Action(PrintAction::PrintDoc); }), 482);
    EXPECT_TRUE(doc->LastPrintFailed());
    EXPECT_TRUE(glyphor::test::pdfText(doc->Destination()).contains(QStringLiteral("kept")));
}

} // namespace
