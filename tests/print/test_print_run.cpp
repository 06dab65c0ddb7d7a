/*
 * Exercises PrintRun end to end: each test builds a PrintRunInput for installed typefaces or for a
 * folder of font files, runs one print style, and then checks the pages PrintDocument recorded,
 * the PDF the fake printer wrote, the dialogs shown and the font resources left behind. The
 * fixture wires the real Linux font system behind a counting fake, a FreeType style reader, a fake
 * print service and a view whose callbacks record actions, progress, status and pointer resets.
 * Printed runs are regrouped into lines by baseline so tests can index pages, lines and runs.
 * Cancel and failure tests inject behaviour through the progress hook, the view's event callback
 * or fields of the fake printer.
 */
#include "print/print_run.h"

#include "base/error_advice.h"

#include "base/globals.h"
#include "fake_dialogs.h"
#include "fake_font_system.h"
#include "fake_print_service.h"
#include "font_fixtures.h"
#include "pdf_tools.h"
#include "platform/font_style_reader.h"
#include "platform/font_system.h"
#include "print/print_document.h"
#include "test_environment.h"

#include <QDir>
#include <QFont>
#include <QFontInfo>
#include <QtEndian>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace glyphor;
using glyphor::test::DejaVuDir;
using glyphor::test::DejaVuSerif;
using glyphor::test::FakeDialogs;
using glyphor::test::FakeFontSystem;
using glyphor::test::FakePrintService;

namespace {

// A line of a page: its runs, left to right.
using Line = std::vector<TextRun>;

// Groups each page's runs into lines keyed by their exact y value; std::map orders lines top to
// bottom by ascending y, and runs sharing a y keep the order they were recorded in. Runs whose y
// differ even slightly land on separate lines.
std::vector<std::vector<Line>> linesOf(const std::vector<PrintedPage> &pages)
{
    // One entry per page, in page order, each a list of lines.
    std::vector<std::vector<Line>> result;
    for (const PrintedPage &page : pages) {
        std::map<double, Line> byBaseline;
        for (const TextRun &run : page.runs)
            byBaseline[run.y].push_back(run);
        std::vector<Line> lines;
        for (auto &[y, line] : byBaseline)
            lines.push_back(line);
        result.push_back(lines);
    }
    return result;
}

// Concatenates the run texts without separators, so a label run "65:" followed by a character run
// "A" reads "65:A".
QString textOf(const Line &line)
{
    QString text;
    for (const TextRun &run : line)
        text += run.text;
    return text;
}

// The fake font table, keeping only additions the real one made.
class RealAdditions : public FakeFontSystem
{
public:
    using FakeFontSystem::FakeFontSystem;
    // Passes the call to the fake; when it reports zero fonts added, the path's count in `added`
    // is taken back by one and the key dropped when it reaches zero, so failed additions are not
    // counted as held resources.
    int AddFontResource(const QString &resourcePath) override
    {
        const int count = FakeFontSystem::AddFontResource(resourcePath);
        if (count == 0 && --added[resourcePath] == 0)
            added.remove(resourcePath);
        return count;
    }
};

class PrintRunTest : public ::testing::Test
{
protected:
    // Builds the services in dependency order: fonts wraps realFonts and PrintRun takes references
    // to fonts, styleReader, dialogs and document, so all must exist before run is made. AppDir
    // gets a trailing slash because tests compare created resource paths against it as a prefix.
    void SetUp() override
    {
        ASSERT_TRUE(m_appDir.isValid() && m_fontsFolder.isValid() && m_output.isValid());
        globals.AppDir = m_appDir.path() + QStringLiteral("/");
        globals.FontDir = glyphor::test::TestEnvironment::instance().userFontDir();
        realFonts = makeLinuxFontSystem();
        fonts = std::make_unique<RealAdditions>(realFonts.get());
        styleReader = makeFreeTypeStyleReader();
        printer = std::make_unique<FakePrintService>(m_output.path());
        document = std::make_unique<PrintDocument>(*printer);
        // Every view callback records into fixture fields; clearProgress is logged as -1 so it
        // stays distinguishable from any percentage in `progress`.
        PrintRunView view;
        view.setAction = [this](const QString &text) {
            action = text;
            actions << text;
        };
        // onProgress is the hook tests use to raise CancelRequested at a chosen point of the run.
        view.drawProgress = [this](int percent) {
            progress.push_back(percent);
            if (onProgress)
                onProgress(percent);
        };
        view.clearProgress = [this] { progress.push_back(-1); };
        view.setStatus = [this](const QString &text) { status = text; };
        view.doEvents = [] {};
        view.resetPointer = [this] { ++pointerResets; };
        run = std::make_unique<PrintRun>(
            PrintRunServices{globals, *fonts, *styleReader, dialogs, *document}, view);
    }

    // Installed-typeface input with every row unchecked, size "12" and sample "abc"; these are the
    // values the sheets print in "printed at 12pt." headings and as sample lines.
    PrintRunInput installed(const QStringList &names) const
    {
        PrintRunInput input;
        input.rowNames = names;
        input.rowChecked = QList<bool>(names.size(), false);
        input.listCount = int(names.size());
        input.sizeText = QStringLiteral("12");
        input.sampleText = QStringLiteral("abc");
        return input;
    }

    // A font files view of a folder holding copies of the named DejaVu files.
    PrintRunInput files(const QStringList &names, QString folder = QString())
    {
        // An empty folder argument means the fixture's own temporary fonts folder.
        if (folder.isEmpty())
            folder = m_fontsFolder.path();
        for (const QString &name : names) {
            // Only names present in the DejaVu fixture directory are copied; other names, such as
            // symlinks, generated fixtures or deliberately missing files, must already be in the
            // folder or are meant to be absent.
            if (QFile::exists(DejaVuDir + name))
                glyphor::test::copyFixture(DejaVuDir + name, folder, name);
        }
        PrintRunInput input = installed(names);
        input.filesView = true;
        input.folder = folder;
        return input;
    }

    // Reads the document of the latest run; each Run starts a fresh set of pages, so earlier runs
    // are not included.
    std::vector<std::vector<Line>> printedLines() const { return linesOf(document->Pages()); }

    // Declaration order matters for teardown: members are destroyed in reverse, so run goes before
    // document and printer, and fonts, which holds a pointer into realFonts, goes before
    // realFonts.
    Globals globals;
    QTemporaryDir m_appDir;
    QTemporaryDir m_fontsFolder;
    QTemporaryDir m_output;
    std::unique_ptr<FontSystem> realFonts;
    std::unique_ptr<RealAdditions> fonts;
    std::unique_ptr<FontStyleReader> styleReader;
    FakeDialogs dialogs;
    std::unique_ptr<FakePrintService> printer;
    std::unique_ptr<PrintDocument> document;
    std::unique_ptr<PrintRun> run;

    QString action;
    QStringList actions;
    std::vector<int> progress;
    std::function<void(int)> onProgress;
    QString status;
    int pointerResets = 0;
};

TEST_F(PrintRunTest, CharacterSetOfAnInstalledTypefaceIsOnePageOfSixColumns)
{
    // With "12" size and sample "abc" from installed(), the character set sheet must come out on a
    // single page.
    run->Run(installed({QStringLiteral("DejaVu Serif")}), PrintStyle::CharacterSet, false);
    ASSERT_EQ(printer->jobs.size(), 1u);
    const auto pages = printedLines();
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<Line> &lines = pages[0];
    // Title, italic note, then one line per row label 24 through 69, which is 46 rows.
    ASSERT_EQ(lines.size(), 2u + 46u);
    EXPECT_EQ(textOf(lines[0]), QStringLiteral("DejaVu Serif - Character Set"));
    EXPECT_EQ(lines[0][0].family, QStringLiteral("Liberation Mono"));
    EXPECT_EQ(lines[0][0].size, 14);
    EXPECT_EQ(textOf(lines[1]), QStringLiteral("To use these in a document, hold the 'Alt' key down and "
                                               "type in the corresponding number on the keypad."));
    EXPECT_TRUE(lines[1][0].italic);
    EXPECT_EQ(lines[1][0].size, 8);

    // Row r lists codes r, r+46, r+92 and so on up to 255: row 24 holds 24, 70, 116, 162, 208, 254
    // (six columns), while row 69 holds 69, 115, 161, 207, 253 (five), since 253+46 exceeds 255.
    for (int r = 24; r <= 69; ++r) {
        const Line &row = lines[std::size_t(2 + r - 24)];
        QStringList labels;
        for (std::size_t k = 0; k < row.size(); ++k) {
            // Labels are recognised by their 9-point size; the run right after each label is the
            // character itself at 11 points in the typeface being printed.
            if (row[k].size == 9) {
                labels << row[k].text;
                EXPECT_EQ(row[k].family, QStringLiteral("Liberation Mono"));
                EXPECT_EQ(row[k].size, 9);
                ASSERT_LT(k + 1, row.size());
                // chopped(1) strips the trailing colon, so "65:" gives 65.
                const int code = row[k].text.chopped(1).toInt();
                EXPECT_EQ(row[k + 1].family, QStringLiteral("DejaVu Serif"));
                EXPECT_EQ(row[k + 1].size, 11);
                if (code == 65) {
                    EXPECT_EQ(row[k + 1].text, QStringLiteral("A"));
                }
                if (code == 128) {
                    EXPECT_EQ(row[k + 1].text, QString(QChar(0x20AC)));
                }
            }
        }
        QStringList expected;
        for (int c = r; c <= 255; c += 46)
            expected << QString::number(c) + QStringLiteral(":");
        EXPECT_EQ(labels, expected) << "row " << r;
    }
    // The first label of a row stands at the second tab stop.
    EXPECT_DOUBLE_EQ(lines[2][0].x, 385 + 1440);
    EXPECT_TRUE(glyphor::test::pdfText(printer->jobs[0].pdf).contains(QStringLiteral("Character Set")));
    EXPECT_TRUE(dialogs.messages(QStringLiteral("Printing fonts")).empty());
    // The status line must name the PDF file the job was written to.
    EXPECT_TRUE(status.contains(printer->jobs[0].pdf));
}

TEST_F(PrintRunTest, ThreeFontsPrintThreePagesAndOnlyCheckedRowsWhenAsked)
{
    PrintRunInput input = installed({QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif"),
                                     QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Sans")});
    // Four names give four pages, one per typeface, and the PDF has the same count.
    run->Run(input, PrintStyle::CharacterSet, false);
    EXPECT_EQ(printedLines().size(), 4u);
    EXPECT_EQ(glyphor::test::pdfPageCount(printer->jobs.back().pdf), 4);

    // With the checked-only flag, only rows 1 and 3 print, so two pages result and
    // State().ItemNames keeps just those two names in list order.
    input.rowChecked = {false, true, false, true};
    run->Run(input, PrintStyle::PointSizes, true);
    const auto pages = printedLines();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(textOf(pages[0][0]), QStringLiteral("DejaVu Serif - Point Sizes"));
    EXPECT_EQ(textOf(pages[1][0]), QStringLiteral("Liberation Sans - Point Sizes"));
    EXPECT_EQ(run->State().ItemNames, (QStringList{QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Sans")}));
}

TEST_F(PrintRunTest, PointSizesShowSevenUnderlinedLabelsEachWithTheSample)
{
    run->Run(installed({QStringLiteral("DejaVu Sans")}), PrintStyle::PointSizes, false);
    const auto pages = printedLines();
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<Line> &lines = pages[0];
    std::vector<int> sizes;
    // Each size label ends in " pt."; the line after it must be the sample in the printed typeface
    // at that size, and the label's number must equal the sample's size.
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!textOf(lines[k]).endsWith(QStringLiteral(" pt.")))
            continue;
        EXPECT_TRUE(lines[k][0].underline);
        EXPECT_EQ(lines[k][0].family, QStringLiteral("Liberation Mono"));
        ASSERT_LT(k + 1, lines.size());
        EXPECT_EQ(textOf(lines[k + 1]), QStringLiteral("abc"));
        EXPECT_EQ(lines[k + 1][0].family, QStringLiteral("DejaVu Sans"));
        EXPECT_FALSE(lines[k + 1][0].underline);
        sizes.push_back(int(lines[k + 1][0].size));
        EXPECT_EQ(textOf(lines[k]), QString::number(sizes.back()) + QStringLiteral(" pt."));
    }
    EXPECT_EQ(sizes, (std::vector<int>{8, 12, 16, 20, 24, 36, 54}));
    // The bar moves five times per page.
    EXPECT_EQ(std::count_if(progress.begin(), progress.end(), [](int p) { return p == 25 || p == 75; }), 2);
}

TEST_F(PrintRunTest, LinePerFontMarksATypefaceThePrinterReplaces)
{
    // The fake font system treats "Screen Only Font" as a typeface the printer replaces, so it
    // gets a name line followed by a notice instead of a sample line.
    run->Run(installed({QStringLiteral("DejaVu Sans"), QStringLiteral("Screen Only Font")}),
             PrintStyle::LinePerFont, false);
    ASSERT_EQ(printer->jobs.size(), 1u);
    const std::vector<Line> lines = printedLines()[0];
    QStringList texts;
    for (const Line &line : lines)
        texts << textOf(line);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Fonts installed in Windows printed at 12pt."),
                                  QStringLiteral("DejaVu Sans"), QStringLiteral("abc"),
                                  QStringLiteral("Screen Only Font"),
                                  QStringLiteral("Font Screen Only Font isn't a TrueType font.")}));
    EXPECT_TRUE(lines[1][0].underline);
    EXPECT_EQ(lines[2][0].size, 12);
    EXPECT_EQ(lines[2][0].family, QStringLiteral("DejaVu Sans"));
}

// font with the four-letter vendor id of its OS/2 table replaced: fontconfig
// takes the foundry from it.
QByteArray withVendor(QByteArray font, const char (&vendor)[5])
{
    // Reads big-endian 16- and 32-bit values from the font's table directory.
    const auto u16 = [&font](int at) { return qFromBigEndian<quint16>(font.constData() + at); };
    const auto u32 = [&font](int at) { return qFromBigEndian<quint32>(font.constData() + at); };
    // The number of tables is at offset 4; table records start at 12 and are 16 bytes each, with
    // the tag in the first four bytes and the table offset at byte 8 of the record. The vendor id
    // lies 58 bytes into the OS/2 table, so for a table at offset 1000 bytes 1058 through 1061 are
    // overwritten.
    for (int i = 0; i < u16(4); ++i) {
        const int record = 12 + 16 * i;
        if (font.mid(record, 4) == "OS/2") {
            font.replace(int(u32(record + 8)) + 58, 4, vendor, 4);
            return font;
        }
    }
    ADD_FAILURE() << "no OS/2 table";
    return font;
}

// A family Qt knows from two foundries reads back as "Family [Foundry]";
// the sheet still shows it, since it is the font asked for.
TEST_F(PrintRunTest, LinePerFontPrintsAFamilyKnownFromTwoFoundries)
{
    // Two files share one family name but carry different vendor ids, so fontconfig sees two
    // foundries for the family.
    const QString family = QStringLiteral("Glyphor Twin");
    const QString userFonts = glyphor::test::TestEnvironment::instance().userFontDir();
    glyphor::test::writeFixture(userFonts, QStringLiteral("twin-a.ttf"),
                                withVendor(glyphor::test::withFamily(glyphor::test::DejaVuSans, family), "GLYA"));
    glyphor::test::writeFixture(userFonts, QStringLiteral("twin-b.ttf"),
                                withVendor(glyphor::test::withFamily(glyphor::test::DejaVuSansBold, family), "GLYB"));
    // The font cache must be refreshed before Qt can resolve the new family; the assertion then
    // confirms the "Family [Foundry]" form the test depends on.
    realFonts->BroadcastFontChange();
    ASSERT_TRUE(QFontInfo(QFont(family)).family().startsWith(family + QStringLiteral(" [")))
        << QFontInfo(QFont(family)).family().toStdString();

    run->Run(installed({family, QStringLiteral("Screen Only Font")}), PrintStyle::LinePerFont, false);
    ASSERT_EQ(printer->jobs.size(), 1u);
    const std::vector<Line> lines = printedLines()[0];
    QStringList texts;
    for (const Line &line : lines)
        texts << textOf(line);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Fonts installed in Windows printed at 12pt."), family,
                                  QStringLiteral("abc"), QStringLiteral("Screen Only Font"),
                                  QStringLiteral("Font Screen Only Font isn't a TrueType font.")}));
    // The sample run's family may carry the foundry suffix, so only its start is compared.
    EXPECT_TRUE(lines[2][0].family.startsWith(family)) << lines[2][0].family.toStdString();
}

// A font's later family name that Qt takes for its first is printed in that
// font's own face (DejaVu Sans Light is DejaVu Sans ExtraLight, not Book).
TEST_F(PrintRunTest, LinePerFontPrintsALaterFamilyNameInItsOwnFace)
{
    const QString light = QStringLiteral("DejaVu Sans Light");
    // Precondition: Qt resolves the Light name to plain DejaVu Sans, which is what makes this case
    // hard.
    ASSERT_EQ(QFontInfo(QFont(light)).family(), QStringLiteral("DejaVu Sans")) << "Qt's alias changed";
    run->Run(installed({light}), PrintStyle::LinePerFont, false);
    ASSERT_EQ(printer->jobs.size(), 1u);
    const std::vector<Line> lines = printedLines()[0];
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(textOf(lines[2]), QStringLiteral("abc"));
    // The sample must use the family the font system offers as selectable for that name, and its
    // drawn glyph advances must match the ExtraLight file's advances, proving the face really
    // used.
    EXPECT_EQ(lines[2][0].family, fonts->SelectableFamily(light));
    EXPECT_EQ(glyphor::test::drawnAdvances(QFont(lines[2][0].family)),
              glyphor::test::fileAdvances(glyphor::test::DejaVuSansExtraLight));
}

TEST_F(PrintRunTest, LinePerFontPrintsWhatItHasAfterAFailureInItsLoop)
{
    // A blank typeface name is refused by the document at the fifth entry.
    const QStringList names = {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif"),
                               QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Mono"),
                               QStringLiteral(" "), QStringLiteral("DejaVu Sans Mono")};
    // The failure at the fifth entry shows one "Please Note" dialog, yet the job still goes out
    // with the four entries before it and nothing after, and the cancel flag is left cleared.
    run->Run(installed(names), PrintStyle::LinePerFont, false);
    ASSERT_EQ(dialogs.messages(QStringLiteral("Please Note")).size(), 1u);
    ASSERT_EQ(printer->jobs.size(), 1u);
    const QString text = glyphor::test::pdfText(printer->jobs[0].pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Liberation Mono")));
    EXPECT_FALSE(text.contains(QStringLiteral("DejaVu Sans Mono")));
    EXPECT_EQ(globals.CancelRequested, False);
}

TEST_F(PrintRunTest, FontFilesPrintUnderTheirTypefaceNamesWithTheirStylesAndAreRemovedAfter)
{
    // Two files copied into the fixture folder; each page title uses the typeface name read from
    // the file, including its style words.
    const PrintRunInput input =
        files({QStringLiteral("DejaVuSans.ttf"), QStringLiteral("DejaVuSerif-BoldItalic.ttf")});
    run->Run(input, PrintStyle::CharacterSet, false);
    ASSERT_EQ(printer->jobs.size(), 1u);
    const auto pages = printedLines();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(textOf(pages[0][0]), QStringLiteral("DejaVu Sans - Character Set"));
    EXPECT_EQ(textOf(pages[1][0]), QStringLiteral("DejaVu Serif Bold Italic - Character Set"));
    // The path as it is, never lower-cased.
    const QString path = input.folder + QStringLiteral("/DejaVuSerif-BoldItalic.ttf");
    // The third line of a file's page names the file with its path in the case it was given.
    EXPECT_EQ(textOf(pages[1][2]), QStringLiteral("Font file:  ") + path);
    EXPECT_TRUE(glyphor::test::pdfText(printer->jobs[0].pdf).contains(path));
    // Characters bold italic as the file is, code labels regular.
    const Line &row = pages[1][4];
    EXPECT_FALSE(row[0].bold || row[0].italic);
    EXPECT_TRUE(row[1].bold && row[1].italic);
    // Every resource added for the files was removed again, two resources were created (one per
    // file) under AppDir, and the user was asked once to confirm after the last page printed.
    EXPECT_TRUE(fonts->added.isEmpty());
    EXPECT_EQ(fonts->created.size(), 2u);
    EXPECT_TRUE(fonts->created[0].startsWith(globals.AppDir));
    ASSERT_EQ(dialogs.messages(QStringLiteral("Printing fonts")).size(), 1u);
    EXPECT_EQ(dialogs.messages(QStringLiteral("Printing fonts"))[0].prompt,
              QStringLiteral("To ensure the fonts print correctly,\r\n press 'OK' when the last page has been printed."));
    EXPECT_EQ(dialogs.messages(QStringLiteral("Printing fonts"))[0].buttons, Mb::Information);
}

// A copy of a font file whose line height is raised by a line gap of two
// ems in its horizontal header, as fonts with tall line metrics have.
QByteArray withTallLines(const QString &fontFile)
{
    QFile file(fontFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray font = file.readAll();
    // Big-endian readers over the font bytes, built from single bytes.
    const auto u16 = [&](qsizetype at) { return (quint8(font[at]) << 8) | quint8(font[at + 1]); };
    const auto u32 = [&](qsizetype at) { return (quint32(u16(at)) << 16) | quint32(u16(at + 2)); };
    const int tables = u16(4);
    for (int t = 0; t < tables; ++t) {
        const qsizetype record = 12 + 16 * t;
        if (font.mid(record, 4) != "hhea")
            continue;
        // The line gap is the signed 16-bit field at byte 8 of the hhea table; 2 × 2048 = 4096 is
        // stored as high byte 4096 >> 8 = 16 and low byte 4096 & 0xff = 0.
        const qsizetype lineGap = qsizetype(u32(record + 8)) + 8;
        const int gap = 2 * 2048; // DejaVu has 2048 units per em
        font[lineGap] = char(gap >> 8);
        font[lineGap + 1] = char(gap & 0xff);
        return font;
    }
    // An empty result means the file could not be read or has no hhea table; the caller asserts
    // against it.
    return {};
}

TEST_F(PrintRunTest, ACharacterSetIsOnePagePerFontWhateverItsLineHeight)
{
    const QByteArray tall = withTallLines(DejaVuDir + QStringLiteral("DejaVuSans.ttf"));
    ASSERT_FALSE(tall.isEmpty());
    glyphor::test::writeFixture(m_fontsFolder.path(), QStringLiteral("Tall.ttf"), tall);
    // Two page sizes in twips; jobs accumulate across the loop, so the narrower paper, run first,
    // leaves one job and the second run makes two.
    for (const QSizeF paper : {QSizeF(11906, 16838), QSizeF(12240, 15840)}) {
        printer->pageTwips = paper;
        run->Run(files({QStringLiteral("Tall.ttf"), QStringLiteral("DejaVuSerif.ttf")}),
                 PrintStyle::CharacterSet, false);
        ASSERT_EQ(printer->jobs.size(), paper.width() < 12000 ? 1u : 2u);
        EXPECT_EQ(glyphor::test::pdfPageCount(printer->jobs.back().pdf), 2);
        const auto pages = printedLines();
        ASSERT_EQ(pages.size(), 2u);
        for (const std::vector<Line> &page : pages) {
            // Title, note, file line and the 46 rows, the last above the
            // bottom margin.
            ASSERT_EQ(page.size(), 3u + 46u);
            EXPECT_TRUE(textOf(page.back()).startsWith(QStringLiteral("69:")));
            // The last row's baseline must stay within 385 twips of the page's bottom edge.
            EXPECT_LE(page.back().front().y, paper.height() - 385);
        }
        EXPECT_EQ(textOf(pages[0][0]), QStringLiteral("DejaVu Sans - Character Set"));
    }
}

TEST_F(PrintRunTest, EachFontFileIsPrintedInItsOwnFace)
{
    // Three files of one family name, the regular one also installed.
    const PrintRunInput input = files({QStringLiteral("DejaVuSans.ttf"), QStringLiteral("DejaVuSans-ExtraLight.ttf"),
                                       QStringLiteral("DejaVuSansCondensed.ttf")});
    // All three files report the typeface name "DejaVu Sans"; each style must still give each file
    // its own family, seen in the runs of the sample "abc" or the character "A".
    for (const PrintStyle style : {PrintStyle::CharacterSet, PrintStyle::PointSizes, PrintStyle::LinePerFont}) {
        run->Run(input, style, false);
        ASSERT_FALSE(printer->jobs.empty());
        QSet<QString> families;
        std::vector<double> widths;
        for (const PrintedPage &page : document->Pages()) {
            for (const TextRun &run : page.runs) {
                if (run.fontName == QStringLiteral("DejaVu Sans") && run.text == QStringLiteral("abc"))
                    families.insert(run.family);
                if (run.fontName == QStringLiteral("DejaVu Sans") && run.text == QStringLiteral("A"))
                    families.insert(run.family);
            }
        }
        EXPECT_EQ(families.size(), 3) << int(style);
        // The PDF must embed all three faces, not one face three times.
        const QStringList embedded = glyphor::test::pdfFonts(printer->jobs.back().pdf);
        for (const char *face : {"DejaVuSans", "DejaVuSans-ExtraLight", "DejaVuSansCondensed"})
            EXPECT_TRUE(embedded.contains(QString::fromLatin1(face))) << face << " in " << embedded.join(u' ').toStdString();
    }
}

TEST_F(PrintRunTest, LinePerFontOfFontFilesNamesEachFileAndItsPath)
{
    const PrintRunInput input = files({QStringLiteral("DejaVuSans.ttf"), QStringLiteral("DejaVuSerif.ttf")});
    run->Run(input, PrintStyle::LinePerFont, false);
    const std::vector<Line> lines = printedLines()[0];
    ASSERT_GE(lines.size(), 5u);
    // A files view heads the sheet with the folder, and each entry line reads "Family; full path",
    // underlined, followed by the sample.
    EXPECT_EQ(textOf(lines[0]), QStringLiteral("Fonts in the '") + input.folder
                                    + QStringLiteral("' directory printed at 12pt."));
    EXPECT_EQ(lines[0][0].size, 12);
    EXPECT_EQ(textOf(lines[1]), QStringLiteral("DejaVu Sans; ") + input.folder + QStringLiteral("/DejaVuSans.ttf"));
    EXPECT_TRUE(lines[1][0].underline);
    EXPECT_EQ(textOf(lines[2]), QStringLiteral("abc"));
    EXPECT_EQ(lines[2][0].size, 12);
    EXPECT_EQ(textOf(lines[3]), QStringLiteral("DejaVu Serif; ") + input.folder + QStringLiteral("/DejaVuSerif.ttf"));
    EXPECT_TRUE(glyphor::test::pdfText(printer->jobs[0].pdf)
                    .contains(QStringLiteral("DejaVu Serif; ") + input.folder + QStringLiteral("/DejaVuSerif.ttf")));
}

TEST_F(PrintRunTest, AResourceLeftForAnotherFileOfTheSameNameIsNotUsed)
{
    // The preview left DejaVuSans.fot for a file of that name elsewhere,
    // which is in fact DejaVu Serif.
    QTemporaryDir elsewhere;
    // A resource at AppDir/DejaVuSans.fot is created up front for a Serif file that is also named
    // DejaVuSans.ttf, so a match by file name alone would print the wrong face.
    const QString other = glyphor::test::copyFixture(DejaVuSerif,
                                                     elsewhere.path(), QStringLiteral("DejaVuSans.ttf"));
    ASSERT_TRUE(realFonts->CreateScalableFontResource(0, globals.AppDir + QStringLiteral("DejaVuSans.fot"),
                                                      other, QString()));
    run->Run(files({QStringLiteral("DejaVuSans.ttf")}), PrintStyle::PointSizes, false);
    ASSERT_EQ(printer->jobs.size(), 1u);
    EXPECT_EQ(textOf(printedLines()[0][0]), QStringLiteral("DejaVu Sans - Point Sizes"));
    // A run of the same file again uses its own resource once more.
    run->Run(files({QStringLiteral("DejaVuSans.ttf")}), PrintStyle::PointSizes, false);
    EXPECT_EQ(textOf(printedLines()[0][0]), QStringLiteral("DejaVu Sans - Point Sizes"));
    // Both runs created one resource each, at the same path, which differs from the pre-existing
    // .fot name.
    EXPECT_EQ(fonts->created.size(), 2u);
    EXPECT_EQ(fonts->created[0], fonts->created[1]);
    EXPECT_NE(fonts->created[0], globals.AppDir + QStringLiteral("DejaVuSans.fot"));
    EXPECT_TRUE(fonts->created[0].endsWith(QStringLiteral(".fot")));
}

TEST_F(PrintRunTest, CancelWhileComposingPrintsNothingAndRemovesEveryTemporaryFont)
{
    const PrintRunInput input = files({QStringLiteral("DejaVuSans.ttf"), QStringLiteral("DejaVuSerif.ttf"),
                                       QStringLiteral("DejaVuSansMono.ttf")});
    // Cancel is raised at a progress step once the second of three pages is being composed.
    onProgress = [&](int) {
        if (action == QStringLiteral("Printing page 2 of 3"))
            globals.CancelRequested = True;
    };
    run->Run(input, PrintStyle::CharacterSet, false);
    // A cancel while composing leaves no job, an empty document, no added resources, no
    // confirmation dialog and the flag reset.
    EXPECT_TRUE(printer->jobs.empty());
    EXPECT_TRUE(document->Pages().empty());
    EXPECT_TRUE(fonts->added.isEmpty());
    EXPECT_TRUE(dialogs.messages(QStringLiteral("Printing fonts")).empty());
    EXPECT_EQ(globals.CancelRequested, False);
    // The sheet stopped within the row the click came in.
    const qsizetype rowsOfPage2 = std::count(progress.begin(), progress.end(), 2);
    EXPECT_LE(rowsOfPage2, 1);
}

TEST_F(PrintRunTest, CancelDuringPointSizesTakesEffectWithinOneSizeLine)
{
    PrintRunInput input = installed({QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif")});
    input.sampleText = QStringLiteral("Sample");
    // Cancel is raised when page 1's bar reaches 50, in the middle of the point sizes.
    onProgress = [&](int percent) {
        if (action == QStringLiteral("Printing page 1 of 2") && percent == 50)
            globals.CancelRequested = True;
    };
    run->Run(input, PrintStyle::PointSizes, false);
    EXPECT_TRUE(printer->jobs.empty());
    // The bar reached 50 (16 points) and nothing after it was drawn.
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 75), 0);
}

TEST_F(PrintRunTest, AThousandFilesPrintAllListed)
{
    QStringList names;
    // Symlinks alternate between the two fixtures: odd i points at DejaVu Sans, even i at DejaVu
    // Serif; i = 7 gives the name "f0007.ttf".
    for (int i = 0; i < 1000; ++i) {
        const QString name = QStringLiteral("f%1.ttf").arg(i, 4, 10, QLatin1Char('0'));
        QFile::link(DejaVuDir + (i % 2 ? QStringLiteral("DejaVuSans.ttf") : QStringLiteral("DejaVuSerif.ttf")),
                    m_fontsFolder.filePath(name));
        names << name;
    }
    PrintRunInput input = files(names);
    input.sampleText = QStringLiteral("Ag");
    run->Run(input, PrintStyle::LinePerFont, false);
    ASSERT_EQ(printer->jobs.size(), 1u);
    // One resource per file was created and none stay added once the job is written.
    EXPECT_EQ(fonts->created.size(), 1000u);
    EXPECT_TRUE(fonts->added.isEmpty());
    const QString text = glyphor::test::pdfText(printer->jobs[0].pdf);
    // The last file's name must appear, so the listing is not cut short.
    EXPECT_TRUE(text.contains(QStringLiteral("/f0999.ttf")));
    EXPECT_GT(glyphor::test::pdfPageCount(printer->jobs[0].pdf), 10);
}

TEST_F(PrintRunTest, CancelWhileCreatingFontsStopsThereAndLeavesNoFontAdded)
{
    const PrintRunInput input = files({QStringLiteral("DejaVuSans.ttf"), QStringLiteral("DejaVuSerif.ttf"),
                                       QStringLiteral("DejaVuSansMono.ttf")});
    QMap<QString, int> addedAtCancel;
    onProgress = [&](int) {
        // The second file is reached; the snapshot records what was added at that moment.
        if (action.startsWith(QStringLiteral("Creating font 'DejaVu Serif'"))) {
            globals.CancelRequested = True;
            addedAtCancel = fonts->added;
        }
    };
    run->Run(input, PrintStyle::PointSizes, false);
    // A font is added to the font table when the sheet comes to it.
    EXPECT_TRUE(addedAtCancel.isEmpty());
    // Resources exist only for the two files reached, nothing is left added, no job is printed,
    // and StopAt reads 1.
    EXPECT_EQ(fonts->created.size(), 2u);
    EXPECT_TRUE(fonts->added.isEmpty());
    EXPECT_TRUE(printer->jobs.empty());
    EXPECT_EQ(run->State().StopAt, 1);
}

TEST_F(PrintRunTest, ALongRunHoldsOnlyTheFontsOfThePagesNotYetWrittenAndPrintsThemAll)
{
    const QStringList sources = {QStringLiteral("DejaVuSans.ttf"), QStringLiteral("DejaVuSerif.ttf"),
                                 QStringLiteral("DejaVuSansMono.ttf"), QStringLiteral("DejaVuSans-Bold.ttf")};
    QStringList names;
    constexpr int Files = 60;
    // Sixty symlinks cycle through four sources, so f003.ttf is DejaVu Sans Bold, which page 3
    // checks.
    for (int i = 0; i < Files; ++i) {
        const QString name = QStringLiteral("f%1.ttf").arg(i, 3, 10, QLatin1Char('0'));
        ASSERT_TRUE(QFile::link(DejaVuDir + sources.at(i % sources.size()), m_fontsFolder.filePath(name)));
        names << name;
    }
    qsizetype mostAdded = 0;
    // Sampled at every progress step, this records the most resources held at once, which must
    // stay at or below half the files.
    onProgress = [&](int) { mostAdded = std::max(mostAdded, fonts->added.size()); };
    run->Run(files(names), PrintStyle::CharacterSet, false);
    ASSERT_EQ(printer->jobs.size(), 1u);
    // The document must have been written in more than one part, releasing fonts and dropping
    // engine state along the way.
    EXPECT_GT(document->PartsWritten(), 1);
    EXPECT_LE(mostAdded, Files / 2);
    EXPECT_GT(fonts->releases, 1);
    EXPECT_GE(fonts->engineDrops, 1);
    EXPECT_TRUE(fonts->added.isEmpty());

    // Every page, in order, with its own font embedded.
    const QStringList pages =
        glyphor::test::pdfText(printer->jobs[0].pdf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), Files);
    for (int i = 0; i < Files; ++i)
        EXPECT_TRUE(pages.at(i).contains(QStringLiteral("/") + names.at(i))) << i;
    EXPECT_TRUE(pages.at(3).contains(QStringLiteral("DejaVu Sans Bold - Character Set")));
    const QStringList embedded = glyphor::test::pdfFonts(printer->jobs[0].pdf);
    for (const char *face : {"DejaVuSans", "DejaVuSerif", "DejaVuSansMono", "DejaVuSans-Bold", "LiberationMono"})
        EXPECT_TRUE(embedded.contains(QString::fromLatin1(face))) << face;
}

TEST_F(PrintRunTest, FilesOfTheUsersFontFolderStayAddedWithoutTheConfirmation)
{
    const QString fontDir = globals.FontDir;
    // FontDir ends with a slash, so chopped(1) gives the folder path itself.
    PrintRunInput input = files({QStringLiteral("DejaVuSans.ttf")}, fontDir.chopped(1));
    run->Run(input, PrintStyle::LinePerFont, false);
    EXPECT_EQ(printer->jobs.size(), 1u);
    EXPECT_TRUE(dialogs.messages(QStringLiteral("Printing fonts")).empty());
    // A file of the user's font folder stays added with no confirmation asked; the test removes
    // the resource and file itself so later tests do not see them.
    EXPECT_EQ(fonts->added.size(), 1);
    for (const QString &resource : fonts->added.keys())
        fonts->RemoveFontResource(resource);
    QFile::remove(fontDir + QStringLiteral("DejaVuSans.ttf"));
}

TEST_F(PrintRunTest, BadFontFilesAreListedByNameAndNothingIsMadeForABlankRow)
{
    // A short file whose bytes are not a valid font.
    glyphor::test::writeFixture(m_fontsFolder.path(), QStringLiteral("broken.ttf"),
                                QByteArray("\0\1\0\0 this is not a font", 24));
    // gone.ttf is not in the fixture directory, so files() skips it and it stays missing.
    PrintRunInput input = files({QStringLiteral("broken.ttf"), QStringLiteral("DejaVuSans.ttf"),
                                 QStringLiteral("gone.ttf")});
    for (const PrintStyle style : {PrintStyle::CharacterSet, PrintStyle::PointSizes, PrintStyle::LinePerFont}) {
        dialogs.clear();
        run->Run(input, style, false);
        // Jobs accumulate over the loop, one per style; the expected count uses the enum's integer
        // value plus one.
        ASSERT_EQ(printer->jobs.size(), std::size_t(int(style) + 1));
        const QString text = glyphor::test::pdfText(printer->jobs.back().pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("Font broken.ttf isn't a TrueType font.")));
        EXPECT_TRUE(text.contains(QStringLiteral("Font gone.ttf isn't a TrueType font.")));
        EXPECT_TRUE(text.contains(QStringLiteral("DejaVu Sans")));
        EXPECT_TRUE(dialogs.messages(QStringLiteral("Please Note")).empty());
        // Bad and missing files print a notice line by name rather than a dialog, and nothing
        // stays added.
        EXPECT_TRUE(fonts->added.isEmpty());
    }

    // An empty view lists one blank row: nothing is made and nothing printed.
    const std::size_t createdBefore = fonts->created.size();
    // One blank row with listCount 0 stands for an empty view.
    PrintRunInput empty = files({});
    empty.rowNames = {QString()};
    empty.rowChecked = {false};
    empty.listCount = 0;
    for (const PrintStyle style : {PrintStyle::CharacterSet, PrintStyle::PointSizes, PrintStyle::LinePerFont})
        run->Run(empty, style, false);
    // No resource is created, the job count stays at the three from the loop, and the status
    // reports nothing to print.
    EXPECT_EQ(fonts->created.size(), createdBefore);
    EXPECT_EQ(printer->jobs.size(), 3u);
    EXPECT_EQ(status, QStringLiteral(" There are no fonts to print."));
}

TEST_F(PrintRunTest, APrinterFailureIsReportedAndTheFontsStillRemoved)
{
    // The fake printer fails the job with this code.
    printer->failWith = 482;
    run->Run(files({QStringLiteral("DejaVuSans.ttf")}), PrintStyle::CharacterSet, false);
    // The failure shows one "Please Note" dialog about printing, skips the confirmation, still
    // removes the resources and resets the pointer at least once.
    ASSERT_EQ(dialogs.messages(QStringLiteral("Please Note")).size(), 1u);
    EXPECT_TRUE(dialogs.messages(QStringLiteral("Please Note"))[0].prompt.contains(QStringLiteral("printing")));
    EXPECT_TRUE(dialogs.messages(QStringLiteral("Printing fonts")).empty());
    EXPECT_TRUE(fonts->added.isEmpty());
    EXPECT_GE(pointerResets, 1);
}

TEST_F(PrintRunTest, ARefusedJobShowsTheAdviceThenThePrintSystemsReasonAndWhereThePagesAre)
{
    // The fake printer refuses the job with a print-system message.
    printer->printerRefuses = true;
    printer->refusal = QStringLiteral("lp: Destination \"Office\" is not accepting jobs.");
    run->Run(installed({QStringLiteral("DejaVu Sans")}), PrintStyle::LinePerFont, false);
    ASSERT_EQ(dialogs.messages(QStringLiteral("Please Note")).size(), 1u);
    // The prompt puts the advice for that code first, a blank line, then the refusal text as
    // given; the written PDF is still named in the status.
    EXPECT_EQ(dialogs.messages(QStringLiteral("Please Note"))[0].prompt,
              GetErrorAdvice(482) + QStringLiteral("\r\n\r\n") + printer->refusal);
    ASSERT_EQ(printer->jobs.size(), 1u);
    EXPECT_TRUE(status.contains(printer->jobs[0].pdf)) << status.toStdString();
}

TEST_F(PrintRunTest, CancelWhileThePrintSystemTakesTheJobKeepsThePagesAndSaysWhere)
{
    // The print system is slow: the run keeps letting events run, and a
    // Cancel arriving meanwhile gives the hand-over up.
    printer->handOverTurns = 1000;
    // A private PrintRun with its own view, so doEvents can count turns while the fake printer
    // takes its 1000 turns to accept the job.
    int turns = 0;
    PrintRunView view;
    view.setAction = [](const QString &) {};
    view.drawProgress = [](int) {};
    view.clearProgress = [] {};
    view.setStatus = [this](const QString &text) { status = text; };
    view.doEvents = [&] {
        // The pages are written; the print system has them.
        if (!printer->jobs.empty() && ++turns == 3)
            globals.CancelRequested = True;
    };
    view.resetPointer = [] {};
    // Built from the fixture's services, so the fixture's `run` is not involved.
    PrintRun slow(PrintRunServices{globals, *fonts, *styleReader, dialogs, *document}, view);
    slow.Run(files({QStringLiteral("DejaVuSans.ttf")}), PrintStyle::PointSizes, false);

    ASSERT_EQ(printer->jobs.size(), 1u);
    // The document records the cancelled hand-over; the status names where the pages were saved,
    // no dialog is shown, the resources go and the flag is reset.
    EXPECT_TRUE(document->LastPrintCancelled());
    EXPECT_EQ(status, QStringLiteral(" Printing was cancelled; the pages were saved in '") + printer->jobs[0].pdf
                          + QStringLiteral("'."));
    EXPECT_TRUE(glyphor::test::pdfText(printer->jobs[0].pdf).contains(QStringLiteral("Point Sizes")));
    // Nothing is printing, so there is nothing to wait for; the fonts go.
    EXPECT_TRUE(dialogs.messages(QStringLiteral("Printing fonts")).empty());
    EXPECT_TRUE(dialogs.messages(QStringLiteral("Please Note")).empty());
    EXPECT_TRUE(fonts->added.isEmpty());
    EXPECT_EQ(globals.CancelRequested, False);
}

} // namespace
