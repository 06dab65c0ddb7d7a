/*
 * Checks the text and number helpers against tables of cases. Val reads the number at the start of
 * a text, and IsNumeric accepts a text only when all of it is one number. RoundHalfEven rounds
 * halves to the even neighbour and clamps to the int range, and Trim strips spaces only. Each
 * parameterised suite names its cases by their name field, so a failing case reports as, for
 * example, Texts/ValTest.ReadsTheLeadingNumber/Exponent.
 */
#include "base/conversions.h"

#include <gtest/gtest.h>

#include <limits>

using namespace glyphor;

// One Val case. The name becomes the generated test's suffix, so it may hold only letters, digits
// and underscores.
struct ValCase
{
    const char *name;
    QString text;
    double expected;
};

class ValTest : public ::testing::TestWithParam<ValCase>
{
};

TEST_P(ValTest, ReadsTheLeadingNumber)
{
    EXPECT_DOUBLE_EQ(Val(GetParam().text), GetParam().expected);
}

// Val skips leading blanks and tabs and stops at the first character that cannot continue the
// number. "1.2.3" stops at the second point and gives 1.2, and "3e" drops the bare exponent mark
// and gives 3. A text with no digits at all, such as "-" or ".", gives 0, and an overflowing value
// like 1e999 also gives 0 rather than infinity.
INSTANTIATE_TEST_SUITE_P(
    Texts, ValTest,
    ::testing::Values(ValCase{"Whole", "12", 12},
                      ValCase{"LeadingBlanksAndTrailingLetters", " 12abc", 12},
                      ValCase{"LeadingTab", "\t7", 7},
                      ValCase{"FractionWithoutWholePart", ".4", 0.4},
                      ValCase{"Decimal", "10.25", 10.25},
                      ValCase{"Negative", "-3", -3},
                      ValCase{"ExplicitPlus", "+8", 8},
                      ValCase{"Letters", "ab", 0},
                      ValCase{"Empty", "", 0},
                      ValCase{"OnlyBlanks", "   ", 0},
                      ValCase{"Exponent", "1e2", 100},
                      ValCase{"UpperExponentWithSign", "25E-1", 2.5},
                      ValCase{"ExponentWithoutDigits", "3e", 3},
                      ValCase{"SignAlone", "-", 0},
                      ValCase{"PointAlone", ".", 0},
                      ValCase{"SecondPointEnds", "1.2.3", 1.2},
                      ValCase{"CommaEnds", "1,5", 1},
                      ValCase{"NonAsciiDigitsAreNotDigits", QString::fromUtf8("٣"), 0},
                      ValCase{"TooLargeIsZero", "1e999", 0}),
    [](const auto &info) { return std::string(info.param.name); });

struct NumericCase
{
    const char *name;
    QString text;
    bool expected;
};

class IsNumericTest : public ::testing::TestWithParam<NumericCase>
{
};

TEST_P(IsNumericTest, WholeTextMustBeANumber)
{
    EXPECT_EQ(IsNumeric(GetParam().text), GetParam().expected);
}

// Unlike Val, IsNumeric allows blanks only around the number: "  24 " passes, while "12abc" and "1
// 2" fail, as do texts with no digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, IsNumericTest,
    ::testing::Values(NumericCase{"Whole", "12", true},
                      NumericCase{"BlanksAround", "  24 ", true},
                      NumericCase{"Negative", "-3", true},
                      NumericCase{"Fraction", ".5", true},
                      NumericCase{"Exponent", "1e2", true},
                      NumericCase{"TrailingLetters", "12abc", false},
                      NumericCase{"Letters", "abc", false},
                      NumericCase{"Empty", "", false},
                      NumericCase{"OnlyBlanks", "  ", false},
                      NumericCase{"SignAlone", "+", false},
                      NumericCase{"TwoNumbers", "1 2", false}),
    [](const auto &info) { return std::string(info.param.name); });

struct RoundCase
{
    const char *name;
    double value;
    int expected;
};

class RoundHalfEvenTest : public ::testing::TestWithParam<RoundCase>
{
};

TEST_P(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour)
{
    EXPECT_EQ(RoundHalfEven(GetParam().value), GetParam().expected);
}

// Exact halves go to the even integer, so 2.5 gives 2 and -0.5 gives 0. Results beyond the int
// range are clamped, so 1e12 gives the int maximum and -1e12 the int minimum.
INSTANTIATE_TEST_SUITE_P(
    Values, RoundHalfEvenTest,
    ::testing::Values(RoundCase{"OneAndHalfUp", 1.5, 2},
                      RoundCase{"TwoAndHalfDown", 2.5, 2},
                      RoundCase{"ThreeAndHalfUp", 3.5, 4},
                      RoundCase{"NegativeHalfToZero", -0.5, 0},
                      RoundCase{"NegativeOneAndHalf", -1.5, -2},
                      RoundCase{"BelowHalf", 0.4, 0},
                      RoundCase{"AboveHalf", 0.6, 1},
                      RoundCase{"Whole", 7.0, 7},
                      RoundCase{"TooLarge", 1e12, std::numeric_limits<int>::max()},
                      RoundCase{"TooSmall", -1e12, std::numeric_limits<int>::min()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Trim, RemovesOnlySpaces)
{
    EXPECT_EQ(Trim(QStringLiteral("  a b  ")), QStringLiteral("a b"));
    EXPECT_EQ(Trim(QStringLiteral("   ")), QString());
    EXPECT_EQ(Trim(QString()), QString());
    // Only the space character is stripped, so tabs, carriage returns and line feeds stay and "
    // \t\r\n " keeps its middle three characters. An all-space text comes back empty.
    EXPECT_EQ(Trim(QStringLiteral(" \t\r\n ")), QStringLiteral("\t\r\n"));
    EXPECT_EQ(Trim(QStringLiteral("\tx\n")), QStringLiteral("\tx\n"));
}
