/*
 * Checks the two built-in sample texts and CustomTextFor, which reads a file of quoted
 * comma-separated title/text records and returns the text for a title. A repeated title resolves
 * to its last record, and a quoted field may hold a CRLF. Titles match exactly, including case and
 * blanks. A readable file without the title gives an empty string, a missing or empty file gives
 * nullopt, and a path that is a directory raises RuntimeError.
 */
#include "platform/runtime_error.h"
#include "preview/sample_texts.h"
#include "test_environment.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace glyphor::test {
namespace {

TEST(BuiltInTexts, AreTheMenuTexts)
{
    EXPECT_EQ(AllCharactersText,
              "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890!@#$%^&*(){}<>?+=");
    EXPECT_EQ(AllCharactersText.size(), 79);
    EXPECT_EQ(TheQuickText, "The quick brown fox jumped over the lazy dog.");
}

class CustomTexts : public ::testing::Test
{
protected:
    QString write(const QByteArray &bytes) const
    {
        return writeFixture(m_dir.path(), QStringLiteral("text.txt"), bytes);
    }

    QTemporaryDir m_dir;
    // One data set serves several tests: "Greeting" appears twice, "greeting" once, and "Other"
    // has a CRLF inside its quoted text.
    const QByteArray m_duplicates = "\"Greeting\",\"first\"\r\n"
                                    "\"greeting\",\"lower case\"\r\n"
                                    "\"Other\",\"two\r\nlines\"\r\n"
                                    "\"Greeting\",\"second\"\r\n";
};

TEST_F(CustomTexts, LastRecordOfTheTitleWins)
{
    const QString file = write(m_duplicates);
    EXPECT_EQ(CustomTextFor(file, "Greeting"), QString("second"));
    EXPECT_EQ(CustomTextFor(file, "Other"), QString("two\r\nlines"));
}

TEST_F(CustomTexts, TitlesCompareWithCaseAndBlanks)
{
    const QString file = write(m_duplicates);
    EXPECT_EQ(CustomTextFor(file, "greeting"), QString("lower case"));
    // An unmatched title in a readable file yields an engaged, empty string, not nullopt.
    EXPECT_EQ(CustomTextFor(file, "GREETING"), QString(""));
    EXPECT_EQ(CustomTextFor(file, " Greeting"), QString(""));
}

TEST_F(CustomTexts, MissingOrEmptyFileHasNoText)
{
    EXPECT_EQ(CustomTextFor(m_dir.filePath("text.txt"), "Greeting"), std::nullopt);
    EXPECT_EQ(CustomTextFor(write({}), "Greeting"), std::nullopt);
}

TEST_F(CustomTexts, UnreadableFileRaisesTheError)
{
    // A directory under the file's name exists but cannot be read as a file, which separates an
    // unreadable file from a missing one.
    QDir(m_dir.path()).mkdir("text.txt");
    EXPECT_THROW(CustomTextFor(m_dir.filePath("text.txt"), "Greeting"), RuntimeError);
}

} // namespace
} // namespace glyphor::test
