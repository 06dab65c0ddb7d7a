/*
 * Tests the joining of separately painted PDF parts into one document. PdfParts is built with a
 * page size in twips, takes each part through WritePart from a painting callback and writes the
 * joined file with Join. JoinPdfParts is the lower layer: it takes a part count, a function that
 * returns each part's bytes and an output device, and it returns false when it refuses a part.
 * Results are checked with poppler's pdfinfo and pdftotext, with the pdf_tools helpers, and with
 * regular expressions over the raw bytes. qtLikePart builds parts by hand, so tests can choose
 * object numbers and damage the cross-reference table on purpose.
 */
#include "platform/pdf_parts.h"

#include "pdf_tools.h"
#include "platform/runtime_error.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace glyphor;

namespace {

// A4 in twips, at 20 twips per point: 11906 / 20 = 595.3 and 16838 / 20 = 841.9 points.
const QSizeF A4Twips(11906, 16838);

// Draws pages with one line each, "<label> page <n>" in family.
bool drawPages(QPagedPaintDevice &device, const QString &label, const QString &family, int pages)
{
    // The painter draws on the device that the part writer hands in, so the caller gets back
    // whether begin, every newPage and end all succeeded.
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int n = 1; n <= pages; ++n) {
        // The first page already exists once begin succeeds, so newPage is asked for only from the
        // second page on. Its failure is passed up as false.
        if (n > 1 && !device.newPage())
            return false;
        // The font is set again on each page, so every page carries the family that this part asks
        // for.
        QFont font(family);
        font.setPointSize(12);
        painter.setFont(font);
        // Each page has only this one line, so pdftotext gives exactly "<label> page <n>" for each
        // page once the text is trimmed.
        painter.drawText(QPointF(200, 400), label + QStringLiteral(" page %1").arg(n));
    }
    return painter.end();
}

// What poppler says about a PDF on its error channel: a damaged file or a
// cross-reference table that does not match draws complaints.
QString popplerComplaints(const QString &pdf)
{
    // Both tools are run, because each parses a different amount of the file. Their standard
    // output is ignored.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(60000);
    QProcess text;
    // The text goes to /dev/null because only the complaints on standard error matter here.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("/dev/null")});
    text.waitForFinished(60000);
    // Both error channels are joined and trimmed, so a file neither tool objects to gives an empty
    // string, which the tests compare with QString().
    return QString::fromLocal8Bit(info.readAllStandardError() + text.readAllStandardError()).trimmed();
}

// Returns an empty array when the file cannot be opened. Callers that need bytes assert that the
// result is not empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A part as Qt writes one: a catalog, a page tree with one page, and a
// font for each descriptor number, tagged as Qt tags a subset, with "Q" and
// five letters from the descriptor's object number. Numbers no object uses
// are free entries.
QByteArray qtLikePart(const std::vector<int> &descriptors)
{
    // Writes the number in base 26, least significant digit first, after "Q". For example, 10
    // gives "QKAAAA", and 686 = 10 + 676 gives "QKABAA".
    const auto tagOf = [](int number) {
        QByteArray tag = "Q";
        for (int i = 0; i < 5; ++i) {
            tag += char('A' + number % 26);
            number /= 26;
        }
        return tag;
    };
    // std::map keeps the objects in ascending number, so they are written in order and each offset
    // is known when its entry is filled in.
    std::map<int, QByteArray> objects;
    objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    QByteArray fonts;
    // Each descriptor number n takes objects n and n + 1, the font. The chosen numbers must
    // therefore stay clear of 1 to 3 and of each other's n + 1.
    for (const int descriptor : descriptors) {
        const QByteArray name = "/" + tagOf(descriptor) + "+Font" + QByteArray::number(descriptor);
        objects[descriptor] = "<< /Type /FontDescriptor /FontName " + name + " /Flags 4 >>";
        objects[descriptor + 1] = "<< /Type /Font /Subtype /TrueType /BaseFont " + name + " /FontDescriptor "
                                  + QByteArray::number(descriptor) + " 0 R >>";
        // The page refers to each font as /F<n> by its font object, n + 1.
        fonts += " /F" + QByteArray::number(descriptor) + ' ' + QByteArray::number(descriptor + 1) + " 0 R";
    }
    // Object 3 is the one page, so every part built here has exactly one page.
    objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font <<" + fonts
                 + " >> >> >>";
    QByteArray pdf = "%PDF-1.4\n";
    // The table covers object 0 up to the highest number. For {10}, the objects are 1, 2, 3, 10
    // and 11, so the size is 12.
    const int size = objects.rbegin()->first + 1;
    // -1 marks numbers that no object uses. Object 0 is never in the map, so its entry is always
    // free.
    std::vector<qsizetype> offsets(std::size_t(size), -1);
    for (const auto &[number, body] : objects) {
        offsets[std::size_t(number)] = pdf.size();
        pdf += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    // The table's offset is taken before the table is written, and startxref points at it.
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(size) + "\n";
    // Each entry is the fixed 20 bytes of a PDF cross-reference line: a 10-digit offset, a 5-digit
    // generation, then n or f. Free entries are written with generation 65535.
    for (const qsizetype offset : offsets)
        pdf += offset < 0 ? QByteArray("0000000000 65535 f \n")
                          : QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // /Size matches the entry count written above, and /Root names object 1, the catalog.
    pdf += "trailer\n<< /Size " + QByteArray::number(size) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

TEST(PdfParts, PartsJoinIntoOneDocumentWithEveryPageTextAndFontInOrder)
{
    // The page size is given in twips. The third test checks how a twips size reaches the joined
    // PDF.
    PdfParts parts(A4Twips);
    const std::vector<std::pair<QString, QString>> written = {
        {QStringLiteral("Alpha"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("Beta"), QStringLiteral("DejaVu Serif")},
        {QStringLiteral("Gamma"), QStringLiteral("DejaVu Sans")},
    };
    // Three parts of two pages each. DejaVu Sans is used in the first and third parts, so each of
    // those parts has its own subset of it.
    for (const auto &[label, family] : written)
        parts.WritePart([&](QPagedPaintDevice &device) { return drawPages(device, label, family, 2); });
    // One part is counted for each WritePart call.
    ASSERT_EQ(parts.PartCount(), 3);

    // Join returns the path of the joined file, which the poppler tools then read.
    const QString joined = parts.Join();
    EXPECT_EQ(popplerComplaints(joined), QString());
    EXPECT_EQ(glyphor::test::pdfPageCount(joined), 6);
    // pdftotext ends every page with a form feed. SkipEmptyParts drops the empty piece after the
    // last one, which leaves one entry per page.
    const QStringList pages = glyphor::test::pdfText(joined).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 6);
    QStringList expected;
    for (const auto &[label, family] : written)
        expected << label + QStringLiteral(" page 1") << label + QStringLiteral(" page 2");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pages.at(i).trimmed(), expected.at(i));
    const QStringList fonts = glyphor::test::pdfFonts(joined);
    // DejaVuSans is expected twice, once for each part that used it, and DejaVuSerif once.
    EXPECT_EQ(fonts.count(QStringLiteral("DejaVuSans")), 2);
    EXPECT_EQ(fonts.count(QStringLiteral("DejaVuSerif")), 1);

    // The two subsets of DejaVu Sans, one per part, are told apart.
    const QString objects = QString::fromLatin1(readAll(joined));
    QStringList tags;
    // Six capital letters, then "+", is a subset tag. \b keeps longer names such as DejaVuSansMono
    // from matching.
    for (const QRegularExpressionMatch &match :
         QRegularExpression(QStringLiteral("/FontName /([A-Z]{6})\\+DejaVuSans\\b")).globalMatch(objects))
        tags << match.captured(1);
    // Both parts can carry the same tag, so the join must leave them different.
    ASSERT_EQ(tags.size(), 2);
    EXPECT_NE(tags.at(0), tags.at(1));
}

TEST(PdfParts, OnePartJoinsToTheSamePages)
{
    // US Letter: 12240 x 15840 twips is 8.5 x 11 inches, which is 612 x 792 points.
    PdfParts parts(QSizeF(12240, 15840));
    parts.WritePart([](QPagedPaintDevice &device) {
        return drawPages(device, QStringLiteral("Only"), QStringLiteral("Liberation Sans"), 3);
    });
    const QString joined = parts.Join();
    EXPECT_EQ(popplerComplaints(joined), QString());
    EXPECT_EQ(glyphor::test::pdfPageCount(joined), 3);
    // Page 3 is the last one drawn, so its text shows that no page was dropped.
    EXPECT_TRUE(glyphor::test::pdfText(joined).contains(QStringLiteral("Only page 3")));
    // Letter paper: 612 x 792 points.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {joined});
    info.waitForFinished(60000);
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("612 x 792")));
}

// A painting callback that fails makes WritePart throw RuntimeError instead of keeping a part.
TEST(PdfParts, APartThatCannotBePaintedRaises)
{
    PdfParts parts(A4Twips);
    EXPECT_THROW(parts.WritePart([](QPagedPaintDevice &) { return false; }), RuntimeError);
}

TEST(PdfParts, DamagedPartsAreRefusedWithoutReadingPastThem)
{
    PdfParts parts(A4Twips);
    parts.WritePart([](QPagedPaintDevice &device) {
        return drawPages(device, QStringLiteral("Whole"), QStringLiteral("DejaVu Sans"), 1);
    });
    // A good one-part PDF. Every damaged case below is derived from it.
    const QByteArray whole = readAll(parts.Join());
    ASSERT_FALSE(whole.isEmpty());

    // The last "xref\n0 " is the table that startxref points to. The damaged cases below are
    // placed relative to it.
    const qsizetype xref = whole.lastIndexOf("xref\n0 ");
    ASSERT_GT(xref, 0);
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    QByteArray badOffset = whole;
    // The line after the first free entry is the entry for object 1. Its offset is set to 1, a
    // position inside the header line where no object starts.
    const qsizetype firstEntry = whole.indexOf("\n", whole.indexOf("65535 f", xref)) + 1;
    badOffset.replace(firstEntry, 10, "0000000001");
    QByteArray noRoot = whole;
    // QByteArray::replace changes every occurrence, so the trailer is left without a /Root key.
    noRoot.replace("/Root", "/Rooo");
    QByteArray openString = whole;
    // The unmatched "(" opens a literal string inside the catalog that is not closed where the
    // dictionary ends.
    openString.replace("/Type /Catalog", "/Type (Catalog");
    // "not a PDF" points startxref at 99999, past the end of its own few bytes. "cut in its table"
    // keeps 40 bytes from the start of the table, which is the header line and not quite two
    // entries.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"not a PDF", QByteArray("%PDF-1.4\nstartxref\n99999\n%%EOF\n")},
        {"cut in its objects", whole.left(whole.size() / 2)},
        {"cut in its table", whole.left(xref + 40)},
        {"an offset into another object", badOffset},
        {"no catalog", noRoot},
        {"an open string", openString},
    };
    // Each damaged case is given as the second part after a good first part. A bad part must fail
    // the whole join, not just be skipped.
    for (const Case &c : cases) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_FALSE(JoinPdfParts(2, [&](int i) { return i == 0 ? whole : c.bytes; }, out)) << c.name;
    }
    // The same good bytes twice do join. This shows that the refusals come from the damage and not
    // from joining two copies of one part.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(JoinPdfParts(2, [&](int) { return whole; }, out));
}

// Qt tags a subset by its descriptor's object number, so two parts carry the
// same tags, and within a part tags differ in any of their five letters.
TEST(PdfParts, EverySubsetKeepsATagOfItsOwnInTheJoinedDocument)
{
    // Numbers 676 and 17576 apart differ only in the third and fourth letters.
    const std::vector<std::vector<int>> parts = {{10, 686, 1362, 17586}, {10, 686}, {12, 10 + 2 * 676}};
    // The output goes to a real file so that pdfPageCount can read it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile out(folder.filePath(QStringLiteral("joined.pdf")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Each part is built fresh from its descriptor numbers when the joiner asks for it by index.
    ASSERT_TRUE(JoinPdfParts(int(parts.size()), [&](int i) { return qtLikePart(parts[std::size_t(i)]); }, out));
    out.close();
    // qtLikePart makes one page per part, so three parts give three pages.
    EXPECT_EQ(glyphor::test::pdfPageCount(out.fileName()), 3);

    // Tags before joining: the first part has QKAAAA, QKABAA, QKACAA and QKAABA. The second part
    // repeats 10 and 686, giving QKAAAA and QKABAA. The third has 12, giving QMAAAA, and 1362,
    // giving QKACAA again. That is 8 names but only 5 distinct tags.
    const QString joined = QString::fromLatin1(readAll(out.fileName()));
    QStringList fontNames, baseFonts;
    for (const QRegularExpressionMatch &match :
         QRegularExpression(QStringLiteral("/FontName /([A-Z]{6}\\+\\w+)")).globalMatch(joined))
        fontNames << match.captured(1);
    for (const QRegularExpressionMatch &match :
         QRegularExpression(QStringLiteral("/BaseFont /([A-Z]{6}\\+\\w+)")).globalMatch(joined))
        baseFonts << match.captured(1);
    // 4 + 2 + 2 descriptors give 8 font names.
    ASSERT_EQ(fontNames.size(), 8);
    // A font and its descriptor still name the same subset.
    EXPECT_EQ(baseFonts, fontNames);
    QStringList tags;
    for (const QString &name : fontNames)
        tags << name.left(6);
    // After removing duplicates, all 8 tags must remain. Three of them had to be renamed.
    tags.removeDuplicates();
    EXPECT_EQ(tags.size(), 8) << fontNames.join(u' ').toStdString();
}

// An entry of the cross-reference table that points past the table is not
// an object of the part: nothing there is copied, and nothing read past it.
TEST(PdfParts, AnEntryPastTheTableIsNotTrusted)
{
    // Descriptor 10 gives objects 1, 2, 3, 10 and 11, and a table of 12 entries.
    const QByteArray part = qtLikePart({10});
    const qsizetype xref = part.lastIndexOf("xref\n0 ");
    const qsizetype trailer = part.lastIndexOf("trailer");
    const qsizetype startxref = part.lastIndexOf("startxref");
    ASSERT_GT(xref, 0);
    // Two more entries, for objects put between the trailer and startxref.
    const qsizetype entries = part.indexOf('\n', xref + 7);
    const qint64 count = part.mid(xref + 7, entries - xref - 7).toLongLong();
    // The header claims two more entries, and the original entries follow unchanged.
    QByteArray table = "xref\n0 " + QByteArray::number(count + 2) + part.mid(entries, trailer - entries);
    // The trailer is kept as it was, so its /Size still gives the old count.
    const QByteArray tail = part.mid(trailer, startxref - trailer);
    // The two extra objects take numbers count and count + 1, which are 12 and 13 here.
    const QByteArray first = QByteArray::number(count) + " 0 obj\n<< /Smuggled (first) >>\nendobj\n";
    const QByteArray second = QByteArray::number(count + 1) + " 0 obj\n<< /Smuggled (second) >>\nendobj\n";
    // The table's size before the two new entries, plus their 2 x 20 bytes, plus the trailer, is
    // where the first extra object starts. That places both objects after the table.
    const qsizetype firstAt = xref + table.size() + 40 + tail.size();
    table += QByteArray::number(firstAt).rightJustified(10, '0') + " 00000 n \n";
    table += QByteArray::number(firstAt + first.size()).rightJustified(10, '0') + " 00000 n \n";
    // The bytes before the table are unchanged, so the original startxref still points at the
    // enlarged table.
    const QByteArray damaged = part.left(xref) + table + tail + first + second + part.mid(startxref);
    // This confirms that the offset arithmetic above matches where the first extra object actually
    // lands.
    ASSERT_EQ(damaged.indexOf(first), firstAt);

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // The part is still joined. Only the entries that point past the table are ignored.
    EXPECT_TRUE(JoinPdfParts(1, [&](int) { return damaged; }, out));
    EXPECT_FALSE(out.data().contains("/Smuggled")) << out.data().constData();
    EXPECT_TRUE(out.data().contains("+Font10 /Flags")) << "the part's own objects are joined";
}

} // namespace
