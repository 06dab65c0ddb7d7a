/*
 * Tests the list-file format and the file operations built on it. parseListRecords turns raw bytes
 * into title/text records, and formatListRecord turns one record back into bytes. readListFile,
 * appendListRecord and replaceListFile apply these to real files. The parse table sets the reading
 * rule for quoted, hand-made, dangling and mixed-encoding input, and the round-trip cases show
 * that formatted output parses back unchanged. The file tests each run in their own temporary
 * folder. They check that appends and rewrites keep other records' bytes, follow symbolic links,
 * refuse FIFOs and folders, and leave the old file in place when writing fails.
 */
#include "base/list_file.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphor {

// Lets gtest show a record as (title | text) in failure messages instead of raw bytes; it sits in
// the record's own namespace so gtest finds it through argument-dependent lookup.
void PrintTo(const ListRecord &record, std::ostream *out)
{
    *out << '(' << record.first.toStdString() << " | " << record.second.toStdString() << ')';
}

} // namespace glyphor

namespace glyphor::test {
namespace {

using Records = QList<ListRecord>;

// Reads a whole file for byte-exact comparison; a file that cannot be opened yields a marker
// string rather than an empty array, so a missing file never matches an expected empty content.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

// A UTF-8 byte-order mark, and the character it encodes.
const QByteArray Bom = QByteArrayLiteral("\xef\xbb\xbf");
// Used in expected fields wherever the mark's bytes stay in the text instead of being dropped as
// the file's own mark.
const QString Feff = QString(QChar(0xFEFF));

// One row of the parse table: a name that becomes the test's name, the raw bytes, and the records
// parseListRecords must give back in order.
struct ParseCase
{
    const char *name;
    QByteArray bytes;
    Records expected;
};

// Prints only the case name, so a failing case is reported by name rather than by its raw bytes.
std::ostream &operator<<(std::ostream &out, const ParseCase &c)
{
    return out << c.name;
}

class ParseListRecords : public ::testing::TestWithParam<ParseCase>
{
};

// Compares whole record lists, so an extra, missing or reordered record fails just as a wrong
// field does.
TEST_P(ParseListRecords, GivesTheRecordsOfTheReadingRule)
{
    EXPECT_EQ(parseListRecords(GetParam().bytes), GetParam().expected);
}

// Covers the reading rule: blanks are trimmed outside quotes and kept inside them; a record may
// span lines; a lone last field or trailing text becomes a record with empty text; an unclosed
// quote runs to the end of the bytes; blank lines make no record. Each record is decoded on its
// own, as UTF-8 when valid and otherwise as Windows-1252. Only a mark at the very start of the
// bytes is dropped. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Formats, ParseListRecords,
    ::testing::Values(
        ParseCase{"QuotedRecord", "\"Title\",\"Text\"\r\n", {{"Title", "Text"}}},
        ParseCase{"TwoRecordsInFileOrder",
                  "\"b\",\"2\"\r\n\"a\",\"1\"\r\n",
                  {{"b", "2"}, {"a", "1"}}},
        ParseCase{"CrLfAndCommaInsideQuotes",
                  "\"T\",\"one, two\r\nthree\"\r\n\"U\",\"x\"\r\n",
                  {{"T", "one, two\r\nthree"}, {"U", "x"}}},
        ParseCase{"HandMadeUnquotedFields",
                  "  My title ,  some text  \r\n\"Next\",\"n\"\r\n",
                  {{"My title", "some text"}, {"Next", "n"}}},
        ParseCase{"BlanksAroundQuotedFields", "  \"a\"  ,\t\"b\"  \r\n", {{"a", "b"}}},
        ParseCase{"BlanksInsideQuotesKept", "\" a \",\"  b\"\r\n", {{" a ", "  b"}}},
        ParseCase{"EmptyFields", "\"\",\"\"\r\n", {{"", ""}}},
        ParseCase{"UnquotedEmptySecondField", "\"a\",\r\n\"b\",\"c\"\r\n", {{"a", ""}, {"b", "c"}}},
        ParseCase{"RecordSpanningTwoLines", "\"a\"\r\n\"b\"\r\n", {{"a", "b"}}},
        ParseCase{"JunkAfterClosingQuoteSkipped", "\"a\" x,\"b\"\r\n", {{"a", "b"}}},
        ParseCase{"MissingClosingQuoteRunsToTheEnd",
                  "\"a\",\"one\"\r\n\"b\",\"two\r\nthree",
                  {{"a", "one"}, {"b", "two\r\nthree"}}},
        ParseCase{"MissingClosingQuoteInTitle", "\"a,b\r\n", {{"a,b\r\n", ""}}},
        ParseCase{"EmptyFile", "", {}},
        ParseCase{"OnlyBlankLines", "  \r\n\r\n\t\n", {}},
        ParseCase{"BlankLinesBetweenRecords",
                  "\"a\",\"1\"\r\n\r\n\r\n\"b\",\"2\"\r\n",
                  {{"a", "1"}, {"b", "2"}}},
        ParseCase{"TrailingBlankLinesAreNoRecord", "\"a\",\"1\"\r\n\r\n   \r\n", {{"a", "1"}}},
        ParseCase{"TrailingJunkIsADanglingField", "\"a\",\"1\"\r\njunk", {{"a", "1"}, {"junk", ""}}},
        ParseCase{"DanglingQuotedField", "\"a\",\"1\"\r\n\"c\"\r\n", {{"a", "1"}, {"c", ""}}},
        ParseCase{"NoFinalLineBreak", "\"a\",\"1\"", {{"a", "1"}}},
        ParseCase{"UnixLineEnds", "\"a\",\"1\"\n\"b\",\"2\"\n", {{"a", "1"}, {"b", "2"}}},
        ParseCase{"ValidUtf8", "\"caf\xc3\xa9\",\"\xe2\x80\x9cq\xe2\x80\x9d\"\r\n",
                  {{QString::fromUtf8("caf\u00e9"), QString::fromUtf8("\u201cq\u201d")}}},
        ParseCase{"Utf8ByteOrderMarkDropped", "\xef\xbb\xbf\"a\",\"1\"\r\n", {{"a", "1"}}},
        ParseCase{"Windows1252", "\"\x93Quote\x94\",\"caf\xe9 \x80\"\r\n",
                  {{QString::fromUtf8("\u201cQuote\u201d"), QString::fromUtf8("caf\u00e9 \u20ac")}}},
        ParseCase{"Windows1252UndefinedCodeKept", "\"a\x81\",\"b\"\r\n",
                  {{QString::fromUtf8("a\u0081"), "b"}}},
        ParseCase{"CutUtf8SequenceReadAsWindows1252", "\"a\",\"b\xc3\"",
                  {{"a", QString::fromUtf8("b\u00c3")}}},
        ParseCase{"EachRecordDecodedOnItsOwn",
                  "\"caf\xc3\xa9\",\"x\"\r\n\"\x93q\x94\",\"caf\xe9\"\r\n\"\xe2\x82\xac\",\"y\"\r\n",
                  {{QString::fromUtf8("caf\u00e9"), "x"},
                   {QString::fromUtf8("\u201cq\u201d"), QString::fromUtf8("caf\u00e9")},
                   {QString::fromUtf8("\u20ac"), "y"}}},
        ParseCase{"BothFieldsOfARecordShareItsEncoding", "\"\xc3\xa9\",\"\xe9\"\r\n",
                  {{QString::fromUtf8("\u00c3\u00a9"), QString::fromUtf8("\u00e9")}}},
        // Only the file's very start can hold a byte-order mark.
        ParseCase{"ByteOrderMarkBytesInsideTheFileAreARecordsOwn",
                  "\"a\",\"1\"\r\n" + Bom + "\"b\",\"2\"\r\n",
                  {{"a", "1"}, {Feff + "\"b\"", "2"}}},
        ParseCase{"OneByteOrderMarkAtTheStartTheNextIsARecordsOwn", Bom + Bom + ",\"1\"\r\n",
                  {{Feff, "1"}}},
        ParseCase{"QuotedFieldsKeepTheirLeadingFeff",
                  "\"" + Bom + "x\",\"" + Bom + "\"\r\n\"" + Bom + "y\",\"2\"\r\n",
                  {{Feff + "x", Feff}, {Feff + "y", "2"}}}),
    [](const auto &info) { return std::string(info.param.name); });

class FormatRoundTrip : public ::testing::TestWithParam<ListRecord>
{
};

TEST_P(FormatRoundTrip, ReadsBackTheSameRecord)
{
    const ListRecord record = GetParam();
    // A fixed second record follows the tested one, so a stray quote or line break in the tested
    // record's bytes would spill into or swallow the next record and fail the comparison.
    const QByteArray bytes = formatListRecord(record) + formatListRecord({"next", "n"});
    EXPECT_EQ(parseListRecords(bytes), (Records{record, {"next", "n"}}));
}

// Cases cover empty fields, blanks at both ends, commas and CRLFs inside text, non-ASCII text, a
// title holding one double quote that still reads back, and fields starting with U+FEFF.
INSTANTIATE_TEST_SUITE_P(
    Records, FormatRoundTrip,
    ::testing::Values(ListRecord{"Title", "Text"}, ListRecord{"", ""},
                      ListRecord{" leading blank", "trailing blank "},
                      ListRecord{"a, b", "line one\r\nline two\r\nline three"},
                      ListRecord{QString::fromUtf8("\u00c9t\u00e9"), QString::fromUtf8("\u201c\u20ac\u201d")},
                      ListRecord{"5\" floppy", "hand-made, unquoted title with a quote"},
                      ListRecord{Feff + "starts with U+FEFF", Feff}));

// Pins the exact written form: each field in double quotes, a comma between them, CRLF after, and
// the text in UTF-8.
TEST(FormatListRecord, WritesQuotedFieldsCommaAndCrLfInUtf8)
{
    EXPECT_EQ(formatListRecord({"Title", "Text"}), QByteArray("\"Title\",\"Text\"\r\n"));
    EXPECT_EQ(formatListRecord({QString::fromUtf8("caf\u00e9"), "x"}),
              QByteArray("\"caf\xc3\xa9\",\"x\"\r\n"));
}

// Apostrophes and commas are accepted, while these double-quoted fields are not; formatListRecord
// must throw error number 5 for each record below, whether the quote sits in the title or the
// text.
TEST(FormatListRecord, RefusesAFieldWithADoubleQuoteItCannotCarry)
{
    EXPECT_FALSE(fieldCanBeStored("Say \"hi\""));
    EXPECT_TRUE(fieldCanBeStored("Say 'hi', then go"));
    for (const ListRecord &record : {ListRecord{"Say \"hi\", then go", "x"},
                                     ListRecord{"x", "\"quoted\""},
                                     ListRecord{"x", "two\r\nlines \" here"}}) {
        try {
            formatListRecord(record);
            // ADD_FAILURE rather than FAIL lets the loop go on, so all three records are checked
            // even if one is wrongly formatted.
            ADD_FAILURE() << "formatted " << record.first.toStdString();
        } catch (const RuntimeError &error) {
            EXPECT_EQ(error.number(), 5);
        }
    }
}

// Each test gets its own QTemporaryDir, which is removed with the fixture, so files never carry
// over between tests.
class ListFileTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString write(const QString &name, const QByteArray &bytes) const
    {
        // Returns the path writeFixture gives back, so a test can pass it straight to the
        // list-file calls.
        return writeFixture(m_dir.path(), name, bytes);
    }
    // Builds quoted records numbered first to last inclusive; records(1, 2) gives "Title 1","Text
    // 1" then "Title 2","Text 2", each line ending in CRLF.
    static QByteArray records(int first, int last)
    {
        QByteArray bytes;
        for (int i = first; i <= last; ++i)
            bytes += "\"Title " + QByteArray::number(i) + "\",\"Text " + QByteArray::number(i) + "\"\r\n";
        return bytes;
    }

    QTemporaryDir m_dir;
};

TEST_F(ListFileTest, MissingOrEmptyFileHasNoRecords)
{
    // A missing file reads like an empty one: no records and no error.
    EXPECT_TRUE(readListFile(path("none.txt")).isEmpty());
    EXPECT_TRUE(readListFile(write("empty.txt", {})).isEmpty());
}

TEST_F(ListFileTest, UnreadableFileRaisesTheError)
{
    // A folder in place of the file exists but cannot be read as a list file, which must raise the
    // path/file access error rather than return an empty list.
    QDir(m_dir.path()).mkdir("text.txt");
    try {
        readListFile(path("text.txt"));
        FAIL() << "no error";
    } catch (const RuntimeError &error) {
        EXPECT_EQ(error.number(), Err::PathFileAccessError);
    }
}

// A FIFO holding records, with a writer kept open: it is still no list file.
// Reading it raises, and adding a record leaves it a FIFO.
TEST_F(ListFileTest, FifoIsUnreadableAndNotWrittenOver)
{
    const QByteArray native = QFile::encodeName(path("text.txt"));
    ASSERT_EQ(::mkfifo(native.constData(), 0644), 0);
    // Opening with O_RDWR holds both ends of the FIFO in this process, so the test does not wait
    // for another reader, and the written records stay in the pipe for a reader to find.
    const int writer = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const QByteArray held = records(1, 2);
    ASSERT_EQ(::write(writer, held.constData(), size_t(held.size())), held.size());

    try {
        readListFile(path("text.txt"));
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError &error) {
        EXPECT_EQ(error.number(), Err::PathFileAccessError);
    }
    // Adding must fail too, and lstat then shows the path is still a FIFO rather than a regular
    // file put in its place.
    EXPECT_THROW(appendListRecord(path("text.txt"), {"a", "b"}), RuntimeError);
    struct stat st {};
    ASSERT_EQ(::lstat(native.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced by a file";
    ::close(writer);
}

TEST_F(ListFileTest, LimitHandsOverTheFirstRecordsThenRaisesError9)
{
    const QString file = write("text.txt", records(1, 260));
    QStringList taken;
    try {
        // With 260 records in the file, the callback gets records 1 to 250 in order before error 9
        // is thrown, so a caller still has everything read up to the limit.
        readListFile(file, ListDialogLimit, [&](const ListRecord &r) { taken.append(r.first); });
        FAIL() << "no error";
    } catch (const RuntimeError &error) {
        EXPECT_EQ(error.number(), 9);
        EXPECT_EQ(error.description(), "Subscript out of range");
    }
    ASSERT_EQ(taken.size(), 250);
    EXPECT_EQ(taken.front(), "Title 1");
    EXPECT_EQ(taken.back(), "Title 250");
}

TEST_F(ListFileTest, ExactlyTheLimitRaisesNothing)
{
    // 250 records, exactly ListDialogLimit, are all handed over with no throw; only a record past
    // the limit raises.
    const QString file = write("text.txt", records(1, 250));
    int taken = 0;
    EXPECT_NO_THROW(readListFile(file, ListDialogLimit, [&](const ListRecord &) { ++taken; }));
    EXPECT_EQ(taken, 250);
}

TEST_F(ListFileTest, AppendCreatesTheFile)
{
    // Appending to a missing path creates it, with no byte-order mark before the record.
    appendListRecord(path("text.txt"), {"My text", "Hello"});
    EXPECT_EQ(bytesOf(path("text.txt")), QByteArray("\"My text\",\"Hello\"\r\n"));
}

TEST_F(ListFileTest, AppendAddsOneRecordAtTheEnd)
{
    const QString file = write("text.txt", "\"b\",\"2\"\r\n\"a\",\"1\"\r\n");
    // The old bytes stay as they were, and the new record's leading blank and inner CRLF are kept
    // inside its quotes.
    appendListRecord(file, {" c", "3\r\nx"});
    EXPECT_EQ(bytesOf(file), QByteArray("\"b\",\"2\"\r\n\"a\",\"1\"\r\n\" c\",\"3\r\nx\"\r\n"));
}

// A hand-edited file ending, together with the records it reads as before anything is appended.
struct HandEditedEnd
{
    const char *name;
    QByteArray bytes;
    Records before;
};

std::ostream &operator<<(std::ostream &out, const HandEditedEnd &c)
{
    return out << c.name;
}

class AppendAfterHandEditedEnd : public ListFileTest,
                                 public ::testing::WithParamInterface<HandEditedEnd>
{
};

TEST_P(AppendAfterHandEditedEnd, KeepsTheOldRecordsAndAddsTheNewOne)
{
    const QString file = write("text.txt", GetParam().bytes);
    // Reading before the append confirms the starting records; reading again afterwards shows they
    // survived and the new record follows them, written in UTF-8 at the very end.
    ASSERT_EQ(readListFile(file), GetParam().before);
    appendListRecord(file, {QString::fromUtf8("N\u00e9w"), "text"});
    Records expected = GetParam().before;
    expected.append({QString::fromUtf8("N\u00e9w"), "text"});
    EXPECT_EQ(readListFile(file), expected);
    EXPECT_TRUE(bytesOf(file).endsWith("\"N\xc3\xa9w\",\"text\"\r\n"));
}

// Endings where bytes written straight after the last one could change what is read: no final line
// break, an unclosed quote, a dangling field, trailing blanks, or a Windows-1252 record next to
// the new UTF-8 one.
INSTANTIATE_TEST_SUITE_P(
    Ends, AppendAfterHandEditedEnd,
    ::testing::Values(
        HandEditedEnd{"NoFinalLineBreak", "\"a\",\"1\"", {{"a", "1"}}},
        HandEditedEnd{"UnquotedNoFinalLineBreak", "a , 1", {{"a", "1"}}},
        HandEditedEnd{"MissingClosingQuote", "\"a\",\"one\r\ntwo\r\n", {{"a", "one\r\ntwo\r\n"}}},
        HandEditedEnd{"DanglingQuotedField", "\"a\",\"1\"\r\n\"b\"\r\n\r\n", {{"a", "1"}, {"b", ""}}},
        HandEditedEnd{"DanglingAfterComma", "\"a\",\"1\"\r\n\"b\",  ", {{"a", "1"}, {"b", ""}}},
        HandEditedEnd{"DanglingOpenQuote", "\"a\",\"1\"\r\n\"b", {{"a", "1"}, {"b", ""}}},
        HandEditedEnd{"TrailingBlankLines", "\"a\",\"1\"\r\n\r\n  \r\n", {{"a", "1"}}},
        HandEditedEnd{"OnlyBlanks", "  \r\n", {}},
        HandEditedEnd{"Windows1252", "\"caf\xe9\",\"\x93q\x94\"\r\n",
                      {{QString::fromUtf8("caf\u00e9"), QString::fromUtf8("\u201cq\u201d")}}}),
    [](const auto &info) { return std::string(info.param.name); });

// UTF-8 records with an older Windows-1252 record and a hand-made record
// among them.
const QByteArray MixedRecords = "\"caf\xc3\xa9\",\"\xe2\x80\x9cq\xe2\x80\x9d\"\r\n"
                                "\"\x93old\x94\",\"caf\xe9\"\r\n"
                                "  hand made ,  text \n"
                                "\"\xe2\x82\xac\",\"euro\"\r\n";

TEST_F(ListFileTest, AppendKeepsEveryOtherRecordAsItWas)
{
    const QString file = write("text.txt", MixedRecords);
    appendListRecord(file, {QString::fromUtf8("N\u00e9w"), "y"});
    // The file must be the old bytes plus one UTF-8 record, so the Windows-1252 and hand-made
    // lines are not rewritten in another encoding or in quoted form.
    EXPECT_EQ(bytesOf(file), MixedRecords + "\"N\xc3\xa9w\",\"y\"\r\n");
    const Records records = readListFile(file);
    ASSERT_EQ(records.size(), 5);
    EXPECT_EQ(records[0], (ListRecord{QString::fromUtf8("caf\u00e9"), QString::fromUtf8("\u201cq\u201d")}));
    EXPECT_EQ(records[1], (ListRecord{QString::fromUtf8("\u201cold\u201d"), QString::fromUtf8("caf\u00e9")}));
    EXPECT_EQ(records[2], (ListRecord{"hand made", "text"}));
}

TEST_F(ListFileTest, RewriteWithoutOneRecordKeepsTheOthersBytes)
{
    const QString file = write("text.txt", MixedRecords);
    Records kept = readListFile(file);
    ASSERT_EQ(kept.size(), 4);
    kept.removeAt(0);
    replaceListFile(file, path("tmp.txt"), kept);
    // indexOf finds where the second record starts; the rewritten file must be exactly the rest of
    // MixedRecords from there on, so unchanged records are copied as stored rather than
    // reformatted.
    EXPECT_EQ(bytesOf(file), MixedRecords.mid(MixedRecords.indexOf("\"\x93")));
    EXPECT_EQ(readListFile(file), kept);
}

// Records whose bytes begin like a byte-order mark, or whose field begins
// with U+FEFF, each between two plain records.
struct RecordBytes
{
    const char *name;
    QByteArray bytes;
};

class FirstRecordLikeAByteOrderMark : public ListFileTest,
                                      public ::testing::WithParamInterface<RecordBytes>
{
};

// Removing the first record makes the tested record the first in the file, where its leading bytes
// could be taken for the file's own byte-order mark.
TEST_P(FirstRecordLikeAByteOrderMark, KeepsItsFieldsAndBytesWhenItBecomesTheFirstRecord)
{
    const QByteArray record = GetParam().bytes;
    const QString file = write("text.txt", "\"a\",\"1\"\r\n" + record + "\"c\",\"3\"\r\n");
    Records kept = readListFile(file);
    ASSERT_EQ(kept.size(), 3);
    kept.removeFirst();
    replaceListFile(file, path("tmp.txt"), kept);
    EXPECT_EQ(readListFile(file), kept);
    // Its bytes are kept; a byte-order mark of the file's own goes before
    // bytes that would otherwise be taken for one.
    const QByteArray mark = record.startsWith(Bom) ? Bom : QByteArray();
    EXPECT_EQ(bytesOf(file), mark + record + "\"c\",\"3\"\r\n");

    // Added to an empty file, it reads back the same too.
    const QString fresh = path("url.txt");
    // fresh is a new path, so this tests appendListRecord creating a file whose first record is
    // the tested one.
    appendListRecord(fresh, kept.front());
    EXPECT_EQ(readListFile(fresh), Records{kept.front()});
}

// The last case begins with a quote, so its mark bytes sit inside a field, and no mark of the
// file's own is expected before them.
INSTANTIATE_TEST_SUITE_P(
    Records, FirstRecordLikeAByteOrderMark,
    ::testing::Values(RecordBytes{"MarkBeforeQuotedFields", Bom + "\"b\",\"2\"\r\n"},
                      RecordBytes{"MarkAsTheFirstField", Bom + ",\"2\"\r\n"},
                      RecordBytes{"MarkBeforeAnUnquotedFieldWithAQuote", Bom + "5\" floppy,\"2\"\r\n"},
                      RecordBytes{"TwoMarks", Bom + Bom + "\"b\",\"2\"\r\n"},
                      RecordBytes{"QuotedFieldBeginningWithFeff", "\"" + Bom + "b\",\"2\"\r\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ListFileTest, ChangedOrIncompleteRecordsAreWrittenAnew)
{
    const QString file = write("text.txt", "\"a\",\"1\"\r\n\"b\",\"2\"\r\n\"c\",\"open");
    Records records = readListFile(file);
    ASSERT_EQ(records.size(), 3);
    records[0].second = QString::fromUtf8("\u00e9");
    replaceListFile(file, path("tmp.txt"), records);
    // Record a was changed and record c had no closing quote, so both are written in the standard
    // quoted form, while b keeps its bytes.
    EXPECT_EQ(bytesOf(file), QByteArray("\"a\",\"\xc3\xa9\"\r\n\"b\",\"2\"\r\n\"c\",\"open\"\r\n"));
}

TEST_F(ListFileTest, AppendFailureLeavesNoFileBehind)
{
    QDir(m_dir.path()).mkdir("text.txt");
    // Appending to a folder fails; afterwards the folder is still there and the temporary folder
    // holds no regular or hidden file, so no partial or scratch file is left.
    EXPECT_THROW(appendListRecord(path("text.txt"), {"a", "b"}), RuntimeError);
    EXPECT_TRUE(folderExists(path("text.txt")));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(ListFileTest, ReplaceWritesTheRecordsAndRemovesTheScratchFile)
{
    const QString file = write("text.txt", "\"a\",\"1\"\r\n\"b\",\"2\"\r\n");
    // Only the records passed in are written, in the given order, and the scratch path no longer
    // exists afterwards.
    replaceListFile(file, path("tmp.txt"), {{"b", "2"}, {"c", "3\r\n4"}});
    EXPECT_EQ(bytesOf(file), QByteArray("\"b\",\"2\"\r\n\"c\",\"3\r\n4\"\r\n"));
    EXPECT_FALSE(fileExists(path("tmp.txt")));
}

TEST_F(ListFileTest, ReplaceWithNoRecordsLeavesAnEmptyFile)
{
    const QString file = write("text.txt", "\"a\",\"1\"\r\n");
    // An empty record list leaves the file in place with zero length rather than deleting it.
    replaceListFile(file, path("tmp.txt"), {});
    EXPECT_TRUE(fileExists(file));
    EXPECT_EQ(fileLength(file), 0);
}

// A list file that is a symbolic link stays one: Add and Remove both write
// the file it points to.
TEST_F(ListFileTest, AddAndReplaceWriteThroughASymbolicLink)
{
    QDir(m_dir.path()).mkdir("elsewhere");
    const QString target = write("elsewhere/texts.txt", "\"a\",\"1\"\r\n\"b\",\"2\"\r\n");
    const QString link = path("text.txt");
    // The link target is relative, so it resolves against the temporary folder that holds the
    // link.
    ASSERT_EQ(::symlink("elsewhere/texts.txt", QFile::encodeName(link).constData()), 0);

    appendListRecord(link, {"c", "3"});
    EXPECT_EQ(bytesOf(target), QByteArray("\"a\",\"1\"\r\n\"b\",\"2\"\r\n\"c\",\"3\"\r\n"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    replaceListFile(link, path("tmp.txt"), {{"a", "1"}, {"c", "3"}});
    EXPECT_EQ(bytesOf(target), QByteArray("\"a\",\"1\"\r\n\"c\",\"3\"\r\n"));
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link is not replaced by a plain file";
    EXPECT_FALSE(fileExists(path("tmp.txt")));
}

TEST_F(ListFileTest, FailedReplaceKeepsTheOldFile)
{
    const QByteArray old = "\"a\",\"1\"\r\n\"b\",\"2\"\r\n";
    const QString file = write("text.txt", old);
    // A folder where the scratch file should go stops the write, even for root.
    QDir(m_dir.path()).mkpath("tmp.txt/inside");
    // The old file must still hold its bytes after the throw, so the write failed before the old
    // file was changed.
    EXPECT_THROW(replaceListFile(file, path("tmp.txt"), {{"b", "2"}}), RuntimeError);
    EXPECT_EQ(bytesOf(file), old);
}

} // namespace
} // namespace glyphor::test
