// The titled list-file core under the Add/Remove dialogs of text.txt and
// url.txt, and the menu titles read at start-up.
#include "base/titled_list_file.h"
#include "platform/runtime_error.h"
#include "test_environment.h"
#include "test_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace glyphor::test {
namespace {

// Fixture over a temporary folder. path() is the list file and scratch() the file the list writes
// new contents to. Both live inside the folder, so each test starts with neither file present.
class TitledList : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("text.txt")); }
    QString scratch() const { return m_dir.filePath(QStringLiteral("tmp.txt")); }
    QString write(const QByteArray &bytes) const
    {
        return writeFixture(m_dir.path(), QStringLiteral("text.txt"), bytes);
    }
    // Gives an empty array when the file cannot be opened, so here a missing file and an empty one
    // compare alike.
    QByteArray content() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Builds one record per number, titled T followed by the number, with second field x and a
    // CRLF ending; numbered(1, 2) gives two lines, for T1 and T2.
    static QByteArray numbered(int from, int to)
    {
        QByteArray bytes;
        for (int i = from; i <= to; ++i)
            bytes += "\"T" + QByteArray::number(i) + "\",\"x\"\r\n";
        return bytes;
    }

    QTemporaryDir m_dir;
    // beta and Beta differ only in case and stand in that order, with Alpha between them, so
    // sorting and lookup must be told apart from file order.
    const QByteArray m_mixed = "\"beta\",\"b1\"\r\n"
                               "\"Alpha\",\"a\"\r\n"
                               "\"Beta\",\"b2\"\r\n"
                               "\"gamma\",\"g\"\r\n";
};

// beta precedes Beta in the sorted titles only because it comes first in the file; the case-blind
// sort has to keep the file order of equal titles.
TEST_F(TitledList, TitlesSortIgnoringCaseAndKeepTheFileOrderOfEqualOnes)
{
    write(m_mixed);
    TitledListFile list(path(), scratch());
    ASSERT_TRUE(list.HasContent());
    list.Load();
    EXPECT_EQ(list.Records().size(), 4);
    EXPECT_EQ(list.SortedTitles(), (QStringList{"Alpha", "beta", "Beta", "gamma"}));
}

// The locale is fixed so the collation does not depend on the machine. Été sorts between Dawn and
// Fall, and FindTitle matches it with the case of its accented letters swapped.
TEST_F(TitledList, AccentedTitlesStandAmongTheirBaseLetters)
{
    const ScopedDefaultLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    write("\"Zeta\",\"z\"\r\n\"\xc3\x89t\xc3\xa9\",\"e\"\r\n\"Fall\",\"f\"\r\n\"Dawn\",\"d\"\r\n");
    TitledListFile list(path(), scratch());
    list.Load();
    EXPECT_EQ(list.SortedTitles(), (QStringList{"Dawn", QString::fromUtf8("\u00c9t\u00e9"), "Fall", "Zeta"}));
    EXPECT_EQ(list.FindTitle(QString::fromUtf8("\u00e9T\u00c9")), 1);
}

// FindTitle returns the index in SortedTitles of the first case-blind whole-title match, or -1; a
// prefix or a leading space is no match. SecondOf needs the exact title, so beta and Beta each
// give their own field and ALPHA gives none.
TEST_F(TitledList, LookupIsExactAndCaseBlindWhileTheSecondFieldNeedsTheExactTitle)
{
    write(m_mixed);
    TitledListFile list(path(), scratch());
    list.Load();
    EXPECT_EQ(list.FindTitle(QStringLiteral("ALPHA")), 0);
    EXPECT_EQ(list.FindTitle(QStringLiteral("BETA")), 1);
    EXPECT_EQ(list.FindTitle(QStringLiteral("Alph")), -1);
    EXPECT_EQ(list.FindTitle(QStringLiteral(" Alpha")), -1);
    EXPECT_EQ(list.SecondOf(QStringLiteral("Beta")), QString("b2"));
    EXPECT_EQ(list.SecondOf(QStringLiteral("beta")), QString("b1"));
    EXPECT_EQ(list.SecondOf(QStringLiteral("ALPHA")), std::nullopt);
}

// With 251 records Load raises error 9 yet keeps the first ListDialogLimit records, ending at
// T250. Exactly 250 loads without error, and the second Load on the same object replaces the
// records.
TEST_F(TitledList, LoadingStopsAtTheLimitWithErrorNineAndKeepsWhatWasRead)
{
    write(numbered(1, 251));
    TitledListFile list(path(), scratch());
    EXPECT_EQ(errorNumberOf([&] { list.Load(); }), 9);
    ASSERT_EQ(list.Records().size(), ListDialogLimit);
    EXPECT_EQ(list.Records().back().first, QStringLiteral("T250"));

    write(numbered(1, 250));
    EXPECT_EQ(errorNumberOf([&] { list.Load(); }), 0);
    EXPECT_EQ(list.Records().size(), ListDialogLimit);
}

// HasContent is false both for an absent file and for one of zero bytes.
TEST_F(TitledList, AMissingOrEmptyFileHasNoContent)
{
    TitledListFile list(path(), scratch());
    EXPECT_FALSE(list.HasContent());
    write({});
    EXPECT_FALSE(list.HasContent());
}

// Add creates the file on first use and appends two quoted fields with CRLF per record. The line
// break inside the second field is written as is, and Load still reads two records back.
TEST_F(TitledList, AddAppendsAndCreatesTheFile)
{
    TitledListFile list(path(), scratch());
    list.Add({QStringLiteral("One"), QStringLiteral("first")});
    list.Add({QStringLiteral("Two"), QStringLiteral("line\r\nbreak")});
    EXPECT_EQ(content(), QByteArray("\"One\",\"first\"\r\n\"Two\",\"line\r\nbreak\"\r\n"));
    list.Load();
    EXPECT_EQ(list.SortedTitles(), (QStringList{"One", "Two"}));
}

// The file holds 304 records, past the load limit. Remove must rewrite every one except the one
// titled exactly beta, and leave no scratch file behind.
TEST_F(TitledList, RemoveDropsOnlyTheExactTitleAndKeepsRecordsBeyondTheLimit)
{
    write(m_mixed + numbered(1, 300));
    TitledListFile list(path(), scratch());
    list.Remove(QStringLiteral("beta"));
    const QByteArray expected = "\"Alpha\",\"a\"\r\n\"Beta\",\"b2\"\r\n\"gamma\",\"g\"\r\n" + numbered(1, 300);
    EXPECT_EQ(content(), expected);
    EXPECT_FALSE(QFile::exists(scratch()));
}

// Removing from an absent file must not create it.
TEST_F(TitledList, RemoveLeavesAMissingFileMissing)
{
    TitledListFile list(path(), scratch());
    list.Remove(QStringLiteral("Alpha"));
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(TitledList, AFailedRemovalLeavesTheFileAsItWas)
{
    write(m_mixed);
    // The scratch name is taken by a folder, so the new file cannot be written.
    QDir(m_dir.path()).mkdir(QStringLiteral("tmp.txt"));
    TitledListFile list(path(), scratch());
    // The failure shows as a nonzero error number, and the original bytes survive because the
    // scratch file could not be made.
    EXPECT_NE(errorNumberOf([&] { list.Remove(QStringLiteral("Alpha")); }), 0);
    EXPECT_EQ(content(), m_mixed);
}

// MenuTitlesFromFile reads the path writeFixture returns and yields all 264 titles in file order,
// with no sort and no load limit.
TEST_F(TitledList, MenuTitlesInFileOrderWithoutALimit)
{
    const QStringList titles = MenuTitlesFromFile(write(m_mixed + numbered(1, 260)));
    ASSERT_EQ(titles.size(), 264);
    EXPECT_EQ(titles.mid(0, 4), (QStringList{"beta", "Alpha", "Beta", "gamma"}));
    EXPECT_EQ(titles.back(), "T260");
}

// Neither an absent path nor a folder at that path raises; both give an empty list.
TEST_F(TitledList, MenuTitlesIgnoreAMissingOrUnreadableFile)
{
    EXPECT_TRUE(MenuTitlesFromFile(path()).isEmpty());
    QDir(m_dir.path()).mkdir(QStringLiteral("text.txt"));
    EXPECT_TRUE(MenuTitlesFromFile(path()).isEmpty());
}

} // namespace
} // namespace glyphor::test
