// What fonts can show, against fontconfig's own answers (fc-list) under the
// tests' fontconfig set-up: the installed families and the package files
// by language and by characters, several languages at once, and what
// answers no.
#include "compare/compare_fonts.h"
#include "platform/font_coverage.h"

#include "font_fixtures.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace glyphor;
using namespace glyphor::test;

namespace {

// Runs fc-list with the given arguments and returns its non-empty output lines, untrimmed. A run
// that takes longer than 30 seconds fails the expectation.
QStringList fcList(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("fc-list"), arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Every family name the fonts matching pattern give, as fc-list prints them.
QSet<QString> familiesListed(const QString &pattern)
{
    QSet<QString> families;
    // A line can list several family names separated by commas, and each one becomes its own
    // entry.
    for (const QString &line : fcList({pattern, QStringLiteral("family")})) {
        for (const QString &family : line.split(u','))
            families.insert(family);
    }
    return families;
}

QSet<QString> filesListed(const QString &pattern)
{
    QSet<QString> files;
    for (const QString &line : fcList({pattern, QStringLiteral("file")}))
        files.insert(line.trimmed().chopped(1)); // "path:"
    return files;
}

// Pairs each key with the answer at the same index and keeps the keys answered true. A size
// mismatch fails the expectation, and the loop stops at the shorter of the two lists so it never
// reads past either.
QSet<QString> kept(const QStringList &keys, const std::vector<bool> &answers)
{
    EXPECT_EQ(std::size_t(keys.size()), answers.size());
    QSet<QString> kept;
    for (qsizetype i = 0; i < keys.size() && std::size_t(i) < answers.size(); ++i) {
        if (answers[std::size_t(i)])
            kept.insert(keys[i]);
    }
    return kept;
}

// Writes the code points in lowercase hex separated by spaces, the form fc-list's charset takes.
// For example U+03A9 and U+0436 give 3a9 436.
QString hexList(const QList<char32_t> &characters)
{
    QStringList hex;
    for (const char32_t c : characters)
        hex.append(QString::number(c, 16));
    return hex.join(u' ');
}

// One filter: the languages a font must all cover, and a text whose characters it must all hold.
// An empty list or an empty text filters nothing on that side.
struct FilterCase
{
    const char *name;
    QStringList languages;
    QString text;
};

// The cases cover one language, two languages, a language no font here covers, a territory's code,
// characters alone and both together. Index 1, Hebrew, is used again below.
const std::vector<FilterCase> FilterCases = {
    {"Greek", {QStringLiteral("el")}, QString()},
    {"Hebrew, which only some fonts have", {QStringLiteral("he")}, QString()},
    {"Japanese, which none has", {QStringLiteral("ja")}, QString()},
    {"a territory's language", {QStringLiteral("mn-mn")}, QString()},
    {"a Hebrew letter", {}, QStringLiteral("\u05D0")},
    {"Greek and Cyrillic letters", {}, QStringLiteral("\u03A9\u0436")},
    {"a letter no font has", {}, QStringLiteral("a\u4E00")},
    {"Greek and Hebrew with letters", {QStringLiteral("el"), QStringLiteral("he")},
     QStringLiteral("Ab")},
};

// fontconfig's answer for several languages and characters: each one's
// fc-list, together.
QSet<QString> expectedFamilies(const FilterCase &c, const QSet<QString> &all)
{
    // Starts from every family and intersects once per language, so el and he together keep only
    // the families listed for both.
    QSet<QString> expected = all;
    for (const QString &language : c.languages)
        expected &= familiesListed(QStringLiteral(":lang=") + language);
    // The same CharactersToShow the window uses, so the hex list holds each character once and no
    // line breaks.
    const QList<char32_t> characters = CharactersToShow(c.text);
    if (!characters.isEmpty()) {
        // fc-list reads several characters as a set every font must hold.
        expected &= familiesListed(QStringLiteral(":charset=") + hexList(characters));
    }
    return expected;
}

QSet<QString> expectedFiles(const FilterCase &c, const QSet<QString> &all)
{
    // The same intersection as for families, but keyed by file path.
    QSet<QString> expected = all;
    for (const QString &language : c.languages)
        expected &= filesListed(QStringLiteral(":lang=") + language);
    const QList<char32_t> characters = CharactersToShow(c.text);
    if (!characters.isEmpty())
        expected &= filesListed(QStringLiteral(":charset=") + hexList(characters));
    return expected;
}

} // namespace

TEST(FontCoverage, LanguagesAreFontconfigsOwn)
{
    // Languages must include each listed code, among them the territory form mn-mn.
    const QStringList languages = makeFontconfigCoverage()->Languages();
    for (const char *code : {"el", "ja", "ru", "he", "zh-tw", "mn-mn"})
        EXPECT_TRUE(languages.contains(QString::fromLatin1(code))) << code;
    QStringList sorted = languages;
    sorted.sort();
    // Sorting a copy and comparing it shows that the list already comes back sorted.
    EXPECT_EQ(languages, sorted);
}

TEST(FontCoverage, InstalledFamiliesAsFcListAnswers)
{
    // The ':' pattern matches every font, so this is every installed family. The test requires
    // more than four of them.
    const QSet<QString> all = familiesListed(QStringLiteral(":"));
    ASSERT_GT(all.size(), 4);
    const QStringList families = all.values();
    const auto coverage = makeFontconfigCoverage();
    for (const FilterCase &c : FilterCases) {
        SCOPED_TRACE(c.name);
        const QSet<QString> expected = expectedFamilies(c, all);
        // InstalledFamiliesShowing answers one bool per family in the order given, and kept turns
        // those answers into the set compared with fc-list's.
        EXPECT_EQ(kept(families, coverage->InstalledFamiliesShowing(families, CharactersToShow(c.text),
                                                                   c.languages)),
                  expected);
    }
    // The cases tell fonts apart: some keep fonts that others drop.
    EXPECT_FALSE(expectedFamilies(FilterCases[1], all).isEmpty());
    EXPECT_NE(expectedFamilies(FilterCases[1], all), all);
}

TEST(FontCoverage, FontFilesByTheirOwnCharacterMapAsFcListAnswers)
{
    // The same cases, asked file by file over every file fontconfig lists.
    const QSet<QString> all = filesListed(QStringLiteral(":"));
    ASSERT_GT(all.size(), 4);
    const QStringList files = all.values();
    const auto coverage = makeFontconfigCoverage();
    for (const FilterCase &c : FilterCases) {
        SCOPED_TRACE(c.name);
        // FontFilesShowing also answers one bool per file in order.
        EXPECT_EQ(kept(files, coverage->FontFilesShowing(files, CharactersToShow(c.text), c.languages)),
                  expectedFiles(c, all));
    }
}

TEST(FontCoverage, AFileNotInstalledIsReadFromItself)
{
    // A copy of a DejaVu file named as another family, in a folder
    // fontconfig does not know: what it shows is its own.
    QTemporaryDir dir;
    // The copy carries DejaVu Sans's glyphs under another family name, so its Arabic can only be
    // found by reading the file itself.
    const QString copy = dir.filePath(QStringLiteral("Other.ttf"));
    QFile out(copy);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(withFamily(DejaVuSans, QStringLiteral("Glyphor Coverage Copy")));
    out.close();
    const QString liberation = dir.filePath(QStringLiteral("Liberation.ttf"));
    // An unchanged Liberation Sans file, also in the unknown folder.
    ASSERT_TRUE(QFile::copy(LiberationSans, liberation));
    // A file with a font's extension but text inside. gone.ttf is never written. Both must answer
    // false.
    const QString notAFont = dir.filePath(QStringLiteral("notes.ttf"));
    QFile text(notAFont);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a font");
    text.close();

    const auto coverage = makeFontconfigCoverage();
    const QStringList files = {copy, liberation, notAFont, dir.filePath(QStringLiteral("gone.ttf"))};
    const std::vector<bool> arabic =
        coverage->FontFilesShowing(files, CharactersToShow(QStringLiteral("\u0627")), {});
    // Only the DejaVu copy shows the Arabic alef. Liberation Sans does not, and neither the text
    // file nor the missing file can.
    EXPECT_EQ(arabic, (std::vector<bool>{true, false, false, false}));
    const std::vector<bool> latin =
        coverage->FontFilesShowing(files, CharactersToShow(QStringLiteral("Ab")), {QStringLiteral("en")});
    // With Latin letters and English, both real fonts pass and the two non-fonts still fail.
    EXPECT_EQ(latin, (std::vector<bool>{true, true, false, false}));
    // No filter: every font is kept, but what is no font is not asked.
    EXPECT_EQ(FontsShowing(*coverage, true, {{QString(), notAFont, 0}}, {}, {}), std::vector<bool>{true});
}

TEST(FontCoverage, AFamilyNotInstalledShowsNothing)
{
    const auto coverage = makeFontconfigCoverage();
    // An unknown family name answers false even for a plain a, while DejaVu Sans beside it answers
    // true.
    EXPECT_EQ(coverage->InstalledFamiliesShowing({QStringLiteral("No Such Family Here"),
                                                  QStringLiteral("DejaVu Sans")},
                                                 CharactersToShow(QStringLiteral("a")), {}),
              (std::vector<bool>{false, true}));
}
