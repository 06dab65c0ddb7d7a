/*
 * Checks the FOT reading functions against hand-built byte buffers and files. layout places text
 * at chosen offsets in a filled buffer, so each ParseFOTNames case controls exactly where the
 * marker, the names, the NUL bytes and the buffer end fall. The table covers the name rules: a
 * typeface name of up to 40 characters after "FONTRES:", a second name at byte 1270, both cut by a
 * NUL and by a 3000-byte window, and UTF-8 counted in characters with Windows-1252 as fallback.
 * ReadFOTFaceName is checked against files written into a temporary directory, including one that
 * does not exist.
 */
#include "catalog/fot_reader.h"

#include "platform/runtime_error.h"
#include "test_environment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace glyphor;

namespace {

// size bytes of fill with each given text placed at its byte offset.
QByteArray layout(qsizetype size, std::initializer_list<std::pair<qsizetype, QByteArray>> parts,
                  char fill = '\0')
{
    // Every byte that no part covers stays fill, so with the default NUL fill a name ends right
    // after its text.
    QByteArray bytes(size, fill);
    for (const auto &[offset, text] : parts)
        bytes.replace(offset, text.size(), text);
    return bytes;
}

QByteArray repeated(char c, qsizetype n)
{
    return QByteArray(n, c);
}

// One table row: name becomes the test's name suffix through the lambda given to
// INSTANTIATE_TEST_SUITE_P, and the two strings are the names ParseFOTNames must return for input.
struct ParseCase
{
    const char *name;
    QByteArray input;
    QString typefaceName;
    QString secondName;
};

// Lets gtest print a failing case by its name instead of the raw bytes of a 3000-byte buffer.
void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << c.name;
}

class ParseFOTNamesTest : public ::testing::TestWithParam<ParseCase>
{
};

// Names are compared as decoded QStrings. The limit of 40 counts characters, and a 2-, 3- or
// 4-byte UTF-8 sequence counts as one. A sequence split by the window end is dropped. Bytes that
// are not valid UTF-8 are read one character per byte as Windows-1252, so 45 such bytes still cut
// to 40 characters.
TEST_P(ParseFOTNamesTest, ReadsBothNamesByTheRule)
{
    const ParseCase &c = GetParam();
    const FOTNames names = ParseFOTNames(c.input);
    EXPECT_EQ(names.typefaceName, c.typefaceName);
    EXPECT_EQ(names.secondName, c.secondName);
}

// Exactly 40 ASCII bytes, so it is also 40 characters and sits right on the typeface name's limit.
const QByteArray Name40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
const QString Grusse = QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e Sans");
// 39 characters, 49 bytes of UTF-8.
const QString AccentedName = QStringLiteral(u"\u00c7\u00e0f\u00e9 \u00dcn\u00efc\u00f8d\u00e9 Gr\u00f8tesk SSpecial \u00c9dition \u00d1");

// The typeface name starts 8 bytes after the marker, and the second name starts at byte 1270; both
// are read only from the first 3000 bytes. Without a marker the name is read from byte 7, so
// "abcdefg" is skipped and "fontres:Name" gives ":Name". A marker at 2995 would end past byte
// 2999, so it is missed. A name starting at 2988 keeps 12 bytes. The second name holds at most
// 3000 - 1270 = 1730 bytes, and a 1270-byte buffer gives it none.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseFOTNamesTest,
    ::testing::Values(
        ParseCase{"ShortNameEndsAtNul",
                  layout(3000, {{0, "FONTRES:Arial Bold"}, {1270, "Arial"}}),
                  "Arial Bold", "Arial"},
        ParseCase{"NameOfExactlyForty",
                  layout(3000, {{0, "FONTRES:" + Name40}, {1270, "Fam"}}),
                  QString::fromLatin1(Name40), "Fam"},
        ParseCase{"LongerNameCutToForty",
                  layout(3000, {{0, "FONTRES:" + Name40 + "EFGHIJKL"}, {1270, "Fam"}}),
                  QString::fromLatin1(Name40), "Fam"},
        ParseCase{"NoMarkerReadsPositionsEightToFortySeven",
                  layout(3000, {{0, "abcdefg" + Name40 + "tail"}}),
                  QString::fromLatin1(Name40), ""},
        ParseCase{"MarkerIsCaseSensitive",
                  layout(3000, {{0, "fontres:Name"}}),
                  ":Name", ""},
        ParseCase{"MarkerLaterInBuffer",
                  layout(3000, {{0, repeated('x', 100) + "FONTRES:Later Face"}, {1270, "Later"}}),
                  "Later Face", "Later"},
        ParseCase{"MarkerPastTheWindowIsNotSeen",
                  layout(3010, {{2995, "FONTRES:Late"}}, 'q'),
                  QString(40, QLatin1Char('q')), QString(1725, QLatin1Char('q')) + "FONTR"},
        ParseCase{"NameClippedByTheWindowEnd",
                  layout(3000, {{2980, "FONTRES:" + Name40}}),
                  QString::fromLatin1(Name40.left(12)), ""},
        ParseCase{"BufferShorterThanSecondNameIsEmpty",
                  layout(1270, {{0, "FONTRES:Face"}, {1000, repeated('z', 270)}}),
                  "Face", ""},
        ParseCase{"BufferEndingInsideSecondName",
                  layout(1275, {{0, QByteArray("FONTRES:Face\0", 13)}, {1270, "Fa"}}, 'f'),
                  "Face", "Fafff"},
        ParseCase{"EmptyBuffer", QByteArray(), "", ""},
        ParseCase{"NulCutsBothNames",
                  layout(3000, {{0, QByteArray("FONTRES:Ab\0Cd", 13)}, {1270, QByteArray("Fam\0ily", 7)}}),
                  "Ab", "Fam"},
        ParseCase{"SecondNameReadsToTheWindowEnd",
                  layout(3500, {{0, QByteArray("FONTRES:F\0", 10)}, {1270, repeated('a', 2230)}}),
                  "F", QString(1730, QLatin1Char('a'))},
        ParseCase{"Utf8NamesDecoded",
                  layout(3000, {{0, "FONTRES:" + Grusse.toUtf8()}, {1270, Grusse.toUtf8()}}),
                  Grusse, Grusse},
        ParseCase{"FortyCharactersNotFortyBytes",
                  layout(3000, {{0, "FONTRES:" + repeated('n', 39) + "\xc3\xa9" "x"}}),
                  QString(39, QLatin1Char('n')) + QChar(0xE9), ""},
        ParseCase{"ThreeByteCharacterCountsOnce",
                  layout(3000, {{0, "FONTRES:" + repeated('n', 38) + "\xe2\x82\xac"}}),
                  QString(38, QLatin1Char('n')) + QChar(0x20AC), ""},
        ParseCase{"AccentedNameOfThirtyNineCharactersWhole",
                  layout(3000, {{0, "FONTRES:" + AccentedName.toUtf8()}, {1270, "Fam"}}),
                  AccentedName, "Fam"},
        ParseCase{"AccentedNameCutAtFortyCharacters",
                  layout(3000, {{0, "FONTRES:" + AccentedName.toUtf8() + "\xc3\x9c\xc3\x9c"}}),
                  AccentedName + QChar(0xDC), ""},
        ParseCase{"FourByteCharacterCountsOnce",
                  layout(3000, {{0, "FONTRES:" + repeated('n', 39) + "\xf0\x9f\x98\x80" "x"}}),
                  QString(39, QLatin1Char('n')) + QString::fromUtf8("\xf0\x9f\x98\x80"), ""},
        ParseCase{"NameRunningToTheWindowEndSplitCharacterDropped",
                  layout(3000, {{2989, "FONTRES:ab" "\xe2\x82"}}),
                  "ab", ""},
        ParseCase{"InvalidUtf8CutAtFortyBytes",
                  layout(3000, {{0, "FONTRES:" + repeated('\xe9', 45)}}),
                  QString(40, QChar(0xE9)), ""},
        ParseCase{"InvalidUtf8ReadAsWindows1252",
                  layout(3000, {{0, "FONTRES:Caf\xe9 \x80"}, {1270, "Na\xefve"}}),
                  QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac"), QString::fromUtf8("Na\xc3\xafve")}),
    [](const ::testing::TestParamInfo<ParseCase> &info) { return std::string(info.param.name); });

struct ResourceNameCase
{
    const char *name;
    QString fontFileName;
    QString ext;
    QString expected;
};

void PrintTo(const ResourceNameCase &c, std::ostream *os)
{
    *os << c.name;
}

class ResourceFileNameTest : public ::testing::TestWithParam<ResourceNameCase>
{
};

// The last three characters are replaced by ext, so "arial.ttf" keeps "arial.", and ext is used in
// the case given. A name shorter than three characters is kept whole with a dot before ext, as
// "ab" and the empty name show.
TEST_P(ResourceFileNameTest, DropsLastThreeCharactersAndAppendsExt)
{
    const ResourceNameCase &c = GetParam();
    EXPECT_EQ(ResourceFileName(c.fontFileName, c.ext), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResourceFileNameTest,
    ::testing::Values(ResourceNameCase{"LowerCase", "arial.ttf", "fot", "arial.fot"},
                      ResourceNameCase{"UpperCaseKeepsStem", "ARIAL.TTF", "fot", "ARIAL.fot"},
                      ResourceNameCase{"UpperCaseExt", "times.ttf", "FOT", "times.FOT"},
                      ResourceNameCase{"OtherExtension", "font.otf", "fot", "font.fot"},
                      ResourceNameCase{"ShortNameKeepsItself", "ab", "fot", "ab.fot"},
                      ResourceNameCase{"EmptyName", "", "fot", ".fot"}),
    [](const ::testing::TestParamInfo<ResourceNameCase> &info) { return std::string(info.param.name); });

TEST(ResourceFileNameTest, DefaultExtensionIsFot)
{
    EXPECT_EQ(ResourceFileName(QStringLiteral("verdana.ttf")), QStringLiteral("verdana.fot"));
}

// Each test gets its own temporary directory, removed with the fixture, so fixture files never
// clash.
class ReadFOTFaceNameTest : public ::testing::Test
{
protected:
    QTemporaryDir m_dir;
};

// The text at byte 3000 lies outside the read window and must reach neither name; second is
// overwritten although it already held a value.
TEST_F(ReadFOTFaceNameTest, ReturnsTypefaceAndLeavesSecondName)
{
    const QString path = test::writeFixture(
        m_dir.path(), QStringLiteral("face.fot"),
        layout(4000, {{0, "FONTRES:Liberation Serif Bold"}, {1270, "Liberation Serif"}, {3000, "/x.ttf"}}));
    QString second = QStringLiteral("previous");
    EXPECT_EQ(ReadFOTFaceName(path, second), QStringLiteral("Liberation Serif Bold"));
    EXPECT_EQ(second, QStringLiteral("Liberation Serif"));
}

// The marker at byte 3001 is never read, so the names fall back to the fill: 40 'k' from byte 7,
// and 1730 'k' for bytes 1270 to 2999.
TEST_F(ReadFOTFaceNameTest, ReadsOnlyTheFirst3000Bytes)
{
    const QString path = test::writeFixture(m_dir.path(), QStringLiteral("late.fot"),
                                            layout(3100, {{3001, "FONTRES:Hidden"}}, 'k'));
    QString second;
    EXPECT_EQ(ReadFOTFaceName(path, second), QString(40, QLatin1Char('k')));
    EXPECT_EQ(second, QString(1730, QLatin1Char('k')));
}

// The 17-byte file ends long before byte 1270, so second is replaced by an empty string.
TEST_F(ReadFOTFaceNameTest, ShortFileGivesEmptySecondName)
{
    const QString path = test::writeFixture(m_dir.path(), QStringLiteral("short.fot"),
                                            "FONTRES:Tiny Face");
    QString second = QStringLiteral("previous");
    EXPECT_EQ(ReadFOTFaceName(path, second), QStringLiteral("Tiny Face"));
    EXPECT_EQ(second, QString());
}

// A missing file must throw RuntimeError with Err::FileNotFound. FAIL catches a call that returns
// instead, and second must keep its value on this path.
TEST_F(ReadFOTFaceNameTest, MissingFileRaisesFileNotFound)
{
    QString second = QStringLiteral("unchanged");
    try {
        ReadFOTFaceName(m_dir.filePath(QStringLiteral("none.fot")), second);
        FAIL() << "no error raised";
    } catch (const RuntimeError &error) {
        EXPECT_EQ(error.number(), Err::FileNotFound);
    }
    EXPECT_EQ(second, QStringLiteral("unchanged"));
}

} // namespace
