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

using namespace glyphor;

namespace {

const QSizeF A4Twips(11906, 16838);

// Draws pages with one line each, "<label> page <n>" in family.
bool drawPages(QPagedPaintDevice &device, const QString &label, const QString &family, int pages)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int n = 1; n <= pages; ++n) {
        if (n > 1 && !device.newPage())
            return false;
        QFont font(family);
        font.setPointSize(12);
        painter.setFont(font);
        painter.drawText(QPointF(200, 400), label + QStringLiteral(" page %1").arg(n));
    }
    return painter.end();
}

// What poppler says about a PDF on its error channel: a damaged file or a
// cross-reference table that does not match draws complaints.
QString popplerComplaints(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(60000);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("/dev/null")});
    text.waitForFinished(60000);
    return QString::fromLocal8Bit(info.readAllStandardError() + text.readAllStandardError()).trimmed();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(PdfParts, PartsJoinIntoOneDocumentWithEveryPageTextAndFontInOrder)
{
    PdfParts parts(A4Twips);
    const std::vector<std::pair<QString, QString>> written = {
        {QStringLiteral("Alpha"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("Beta"), QStringLiteral("DejaVu Serif")},
        {QStringLiteral("Gamma"), QStringLiteral("DejaVu Sans")},
    };
    for (const auto &[label, family] : written)
        parts.WritePart([&](QPagedPaintDevice &device) { return drawPages(device, label, family, 2); });
    ASSERT_EQ(parts.PartCount(), 3);

    const QString joined = parts.Join();
    EXPECT_EQ(popplerComplaints(joined), QString());
    EXPECT_EQ(glyphor::test::pdfPageCount(joined), 6);
    const QStringList pages = glyphor::test::pdfText(joined).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 6);
    QStringList expected;
    for (const auto &[label, family] : written)
        expected << label + QStringLiteral(" page 1") << label + QStringLiteral(" page 2");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pages.at(i).trimmed(), expected.at(i));
    const QStringList fonts = glyphor::test::pdfFonts(joined);
    EXPECT_EQ(fonts.count(QStringLiteral("DejaVuSans")), 2);
    EXPECT_EQ(fonts.count(QStringLiteral("DejaVuSerif")), 1);

    // The two subsets of DejaVu Sans, one per part, are told apart.
    const QString objects = QString::fromLatin1(readAll(joined));
    QStringList tags;
    for (const QRegularExpressionMatch &match :
         QRegularExpression(QStringLiteral("/FontName /([A-Z]{6})\\+DejaVuSans\\b")).globalMatch(objects))
        tags << match.captured(1);
    ASSERT_EQ(tags.size(), 2);
    EXPECT_NE(tags.at(0), tags.at(1));
}

TEST(PdfParts, OnePartJoinsToTheSamePages)
{
    PdfParts parts(QSizeF(12240, 15840));
    parts.WritePart([](QPagedPaintDevice &device) {
        return drawPages(device, QStringLiteral("Only"), QStringLiteral("Liberation Sans"), 3);
    });
    const QString joined = parts.Join();
    EXPECT_EQ(popplerComplaints(joined), QString());
    EXPECT_EQ(glyphor::test::pdfPageCount(joined), 3);
    EXPECT_TRUE(glyphor::test::pdfText(joined).contains(QStringLiteral("Only page 3")));
    // Letter paper: 612 x 792 points.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {joined});
    info.waitForFinished(60000);
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("612 x 792")));
}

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
    const QByteArray whole = readAll(parts.Join());
    ASSERT_FALSE(whole.isEmpty());

    const qsizetype xref = whole.lastIndexOf("xref\n0 ");
    ASSERT_GT(xref, 0);
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    QByteArray badOffset = whole;
    const qsizetype firstEntry = whole.indexOf("\n", whole.indexOf("65535 f", xref)) + 1;
    badOffset.replace(firstEntry, 10, "0000000001");
    QByteArray noRoot = whole;
    noRoot.replace("/Root", "/Rooo");
    QByteArray openString = whole;
    openString.replace("/Type /Catalog", "/Type (Catalog");
    const Case cases[] = {
        {"empty", QByteArray()},
        {"not a PDF", QByteArray("%PDF-1.4\nstartxref\n99999\n%%EOF\n")},
        {"cut in its objects", whole.left(whole.size() / 2)},
        {"cut in its table", whole.left(xref + 40)},
        {"an offset into another object", badOffset},
        {"no catalog", noRoot},
        {"an open string", openString},
    };
    for (const Case &c : cases) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_FALSE(JoinPdfParts(2, [&](int i) { return i == 0 ? whole : c.bytes; }, out)) << c.name;
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(JoinPdfParts(2, [&](int) { return whole; }, out));
}

} // namespace
