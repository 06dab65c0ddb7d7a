// The compare window's logic: which fonts it compares, the characters a
// text asks for and the names of fontconfig's languages.
#include "compare/compare_fonts.h"

#include <gtest/gtest.h>

using namespace glyphor;

namespace {

// Collects the names in the order FontsToCompare returned them.
QStringList namesOf(const std::vector<CompareFont> &fonts)
{
    QStringList names;
    for (const CompareFont &font : fonts)
        names.append(font.name);
    return names;
}

// Collects each font's row, its index in the input's lists.
QList<int> rowsOf(const std::vector<CompareFont> &fonts)
{
    QList<int> rows;
    for (const CompareFont &font : fonts)
        rows.append(font.row);
    return rows;
}

} // namespace

TEST(FontsToCompare, TheCheckedRowsOrEveryRowWhenNoneIsChecked)
{
    CompareInput input;
    input.names = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    input.checks = {false, true, true};
    bool checkedOnly = false;
    // checkedOnly is an out-parameter. It becomes true when at least one row was checked and only
    // those rows came back, and false when none was checked and every row came back. Rows keep
    // their input index, here 1 and 2.
    std::vector<CompareFont> fonts = FontsToCompare(input, checkedOnly);
    EXPECT_TRUE(checkedOnly);
    EXPECT_EQ(namesOf(fonts), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(rowsOf(fonts), (QList<int>{1, 2}));
    // In the typeface view no folder is joined to the name, so the path stays empty.
    EXPECT_TRUE(fonts[0].path.isEmpty());

    // With every check false, all three rows come back in input order.
    input.checks = {false, false, false};
    fonts = FontsToCompare(input, checkedOnly);
    EXPECT_FALSE(checkedOnly);
    EXPECT_EQ(rowsOf(fonts), (QList<int>{0, 1, 2}));
}

TEST(FontsToCompare, AnEmptyViewsEmptyRowIsNoFont)
{
    CompareInput input;
    input.names = {QString()};
    input.checks = {false};
    bool checkedOnly = true;
    // A single row with an empty name gives no font at all, and checkedOnly is set to false even
    // though it came in true.
    EXPECT_TRUE(FontsToCompare(input, checkedOnly).empty());
    EXPECT_FALSE(checkedOnly);
}

TEST(FontsToCompare, FontFilesAreNamedInTheirFolder)
{
    CompareInput input;
    input.filesView = true;
    input.folder = QStringLiteral("/fonts/here");
    input.names = {QStringLiteral("a.ttf"), QStringLiteral("B.otf")};
    input.checks = {false, false};
    bool checkedOnly = true;
    const std::vector<CompareFont> fonts = FontsToCompare(input, checkedOnly);
    ASSERT_EQ(fonts.size(), 2u);
    // The path is the folder, a slash and the file name, and the name keeps its own case.
    EXPECT_EQ(fonts[0].path, QStringLiteral("/fonts/here/a.ttf"));
    EXPECT_EQ(fonts[1].path, QStringLiteral("/fonts/here/B.otf"));
    // The name stays the bare file name, without the folder.
    EXPECT_EQ(fonts[1].name, QStringLiteral("B.otf"));
}

// Line feed, carriage return, tab and U+2028 are dropped and spaces are kept. Repeats collapse in
// first-seen order, so abba gives a, b. A character beyond the first plane comes back as one code
// point, not as two surrogates.
TEST(CharactersToShow, EachCharacterOnceWithoutLineBreaksOrTabs)
{
    const struct
    {
        const char *name;
        QString text;
        QList<char32_t> characters;
    } cases[] = {
        {"empty", QString(), {}},
        {"repeated letters", QStringLiteral("abba"), {U'a', U'b'}},
        {"spaces count", QStringLiteral("a b"), {U'a', U' ', U'b'}},
        {"line breaks and tabs do not", QStringLiteral("a\nb\r\tc\u2028"), {U'a', U'b', U'c'}},
        {"beyond the first plane", QString::fromUcs4(U"x\U0001F600"), {U'x', U'\U0001F600'}},
    };
    for (const auto &c : cases) {
        // Labels any failure with the case's name.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CharactersToShow(c.text), c.characters);
    }
}

TEST(LanguageName, QtsNameWhereItKnowsTheLanguageElseTheCode)
{
    const struct
    {
        QString code;
        QString name;
    } cases[] = {
        {QStringLiteral("el"), QStringLiteral("Greek")},
        {QStringLiteral("ja"), QStringLiteral("Japanese")},
        {QStringLiteral("ru"), QStringLiteral("Russian")},
        {QStringLiteral("zh-tw"), QStringLiteral("Chinese (Taiwan)")},
        {QStringLiteral("haw"), QStringLiteral("Hawaiian")},
        // Codes Qt does not know as such stay codes.
        {QStringLiteral("qaa"), QStringLiteral("qaa")},
        {QStringLiteral("mo"), QStringLiteral("mo")},
    };
    // zh-tw gives the language with the territory in parentheses. qaa and mo come back unchanged.
    // The code is streamed so that a failure names it.
    for (const auto &c : cases)
        EXPECT_EQ(LanguageName(c.code), c.name) << c.code.toStdString();
}
