#include "copy/copy_font_files.h"

#include "catalog/sorted_list.h"
#include "fake_dialogs.h"
#include "full_file_system.h"
#include "platform/dialogs.h"
#include "platform/font_copy_support.h"
#include "platform/runtime_error.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace glyphor;
using glyphor::test::copyFixture;
using glyphor::test::DejaVuMono;
using glyphor::test::DejaVuSans;
using glyphor::test::DejaVuSansCondensed;
using glyphor::test::DejaVuSansExtraLight;
using glyphor::test::FakeDialogs;
using glyphor::test::writeFixture;

namespace {

const QString CrLf = QStringLiteral("\r\n");

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

TEST(FontFileTable, ReadsTheListedFamilyOfEveryTrueTypeFileWithoutWritingIntoTheFolders)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString a = root.path() + QStringLiteral("/a/");
    const QString b = root.path() + QStringLiteral("/b/");
    QDir().mkpath(a);
    QDir().mkpath(b);
    copyFixture(DejaVuSans, a, QStringLiteral("DejaVuSans.ttf"));
    copyFixture(DejaVuSansCondensed, a,
                QStringLiteral("DejaVuSansCondensed.ttf"));
    copyFixture(DejaVuSansExtraLight, a,
                QStringLiteral("EXTRALIGHT.TTF"));
    copyFixture(DejaVuMono, b, QStringLiteral("mono.ttf"));
    writeFixture(b, QStringLiteral("empty.ttf"), QByteArray());
    writeFixture(b, QStringLiteral("broken.ttf"), QByteArray("\0\1\0\0garbage", 13));
    writeFixture(b, QStringLiteral("readme.txt"), QByteArray("not a font"));
    const QStringList before = folderEntries(a) + folderEntries(b);

    ListedFamilyReader reader;
    std::vector<int> percents;
    // The second folder named twice and a missing folder: each file once, no failure.
    const std::vector<FontFileEntry> table = BuildFontFileTable(
        {a, b, b, root.path() + QStringLiteral("/missing/")},
        [&reader](const QString &path) { return reader.Family(path); },
        [&percents](int percent) { percents.push_back(percent); });

    ASSERT_EQ(table.size(), 6u);
    QHash<QString, QString> family;
    for (const FontFileEntry &entry : table)
        family.insert(QFileInfo(entry.path).fileName(), entry.secondName);
    // Condensed and ExtraLight are listed under the family "DejaVu Sans".
    EXPECT_EQ(family.value(QStringLiteral("DejaVuSans.ttf")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(family.value(QStringLiteral("DejaVuSansCondensed.ttf")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(family.value(QStringLiteral("EXTRALIGHT.TTF")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(family.value(QStringLiteral("mono.ttf")), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(family.value(QStringLiteral("empty.ttf")), QString());
    EXPECT_EQ(family.value(QStringLiteral("broken.ttf")), QString());
    EXPECT_TRUE(table.front().path.startsWith(a));
    EXPECT_EQ(percents.back(), 100);
    EXPECT_EQ(folderEntries(a) + folderEntries(b), before);
}

TEST(FontFileTable, HasNoEntriesForFoldersWithoutFontFiles)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const auto table = BuildFontFileTable({root.path()}, [](const QString &) { return QString(); }, {});
    EXPECT_TRUE(table.empty());
}

TEST(CheckedTypefaceMatch, TakesEveryFileWhoseListedFamilyContainsTheNameEachOnce)
{
    const std::vector<FontFileEntry> table = {
        {QStringLiteral("/f/Sans.ttf"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("/f/SansCondensed.ttf"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("/f/ArialBlack.ttf"), QStringLiteral("Arial Black")},
        {QStringLiteral("/f/arial.ttf"), QStringLiteral("Arial")},
        {QStringLiteral("/f/ARIAL.TTF"), QStringLiteral("Arial")},
        {QStringLiteral("/f/Mono.ttf"), QStringLiteral("DejaVu Sans Mono")},
        {QStringLiteral("/f/lower.ttf"), QStringLiteral("dejavu serif")},
        {QStringLiteral("/f/broken.ttf"), QString()},
    };
    SortedList lstDupes;
    lstDupes.AddItem(QStringLiteral("/left/over.ttf"));
    const CopyMatch match = MatchCheckedTypefaces(
        table,
        {QStringLiteral("Screen Only"), QStringLiteral("DejaVu Sans"), QStringLiteral("Arial"),
         QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Serif"), QStringLiteral("Tahoma")},
        lstDupes);

    EXPECT_EQ(match.withoutFiles,
              (QStringList{QStringLiteral("Screen Only"), QStringLiteral("DejaVu Serif"),
                           QStringLiteral("Tahoma")}));
    // Sorted like a list box; names that differ only in case are two files.
    EXPECT_EQ(lstDupes.Items(),
              (QStringList{QStringLiteral("/f/arial.ttf"), QStringLiteral("/f/ARIAL.TTF"),
                           QStringLiteral("/f/ArialBlack.ttf"), QStringLiteral("/f/Mono.ttf"),
                           QStringLiteral("/f/Sans.ttf"), QStringLiteral("/f/SansCondensed.ttf")}));
    // A file two checked names match goes with the first of them.
    EXPECT_EQ(match.typefaceOf.value(QStringLiteral("/f/Mono.ttf")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(match.typefaceOf.value(QStringLiteral("/f/ArialBlack.ttf")), QStringLiteral("Arial"));
    EXPECT_FALSE(match.typefaceOf.contains(QStringLiteral("/f/lower.ttf")));
}

TEST(CopyTexts, ByteCountsHaveThousandsSeparatorsAndAtLeastThreeDigits)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::vector<std::pair<qint64, QString>> cases = {
        {0, QStringLiteral("000")},          {7, QStringLiteral("007")},
        {512, QStringLiteral("512")},        {1000, QStringLiteral("1,000")},
        {65536, QStringLiteral("65,536")},   {3000000000LL, QStringLiteral("3,000,000,000")},
    };
    for (const auto &[n, text] : cases)
        EXPECT_EQ(FormatByteCount(n), text) << n;
}

TEST(CopyTexts, MessagesAndSummary)
{
    EXPECT_EQ(NoFilesMessage({QStringLiteral("Fixedsys")}, CrLf),
              QStringLiteral("Unable to find any associated files for font Fixedsys.\r\n\r\n"
                             "This may be a screen font without any corresponding TrueType font "
                             "files or it may have other font files missing."));
    EXPECT_EQ(NoFilesMessage({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, CrLf),
              QStringLiteral("Unable to find any associated files for fonts A, B, C.\r\n\r\n"
                             "These may be screen fonts without any corresponding TrueType font "
                             "files or it may have other font files missing."));
    EXPECT_EQ(CopiedSummary(1, QStringLiteral("/media/usb/")),
              QStringLiteral(" Successfully copied 1 font file to /media/usb/"));
    EXPECT_EQ(CopiedSummary(12, QStringLiteral("/tmp/x/")),
              QStringLiteral(" Successfully copied 12 font files to /tmp/x/"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(LowSpacePrompt(QStringLiteral("/media/usb"), QStringLiteral("Arial"), 65536, 512, CrLf),
              QStringLiteral("Problem:  The destination drive, /media/usb, does not have enough free "
                             "disk space.  The font 'Arial' needs 65,536 bytes free, but there is "
                             "only 512 bytes free.\r\n\r\nSolution:  Either put in another disk with "
                             "enough available disk space and press 'Retry', or press 'Cancel' to "
                             "stop this copy process."));
}

class CopyFontFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        source = copyFixture(DejaVuSans, m_dir.path(),
                             QStringLiteral("DejaVuSans.ttf"));
        target = m_dir.path() + QStringLiteral("/out/");
        QDir().mkpath(target);
    }

    QTemporaryDir m_dir;
    QString source;
    QString target;
    FakeDialogs dialogs;
};

TEST_F(CopyFontFileTest, CopiesUnderTheNameAsGivenAndReplacesAWritableFile)
{
    const QString destination = target + QStringLiteral("DejaVuSans.ttf");
    writeFixture(target, QStringLiteral("DejaVuSans.ttf"), QByteArray("old"));
    EXPECT_EQ(CopyFontFile(source, destination, QStringLiteral("DejaVu Sans"), dialogs, CrLf),
              CopyResult::Copied);
    QFile copy(destination);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    QFile original(source);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original.readAll());
    EXPECT_TRUE(dialogs.shown.empty());
    // Nothing but the copy is left in the destination.
    EXPECT_EQ(folderEntries(target), QStringList{QStringLiteral("DejaVuSans.ttf")});
}

TEST_F(CopyFontFileTest, FailuresAreReportedAndLeaveNoFileBehind)
{
    struct Case
    {
        const char *name;
        std::function<QString()> prepare; // returns the destination
        QString expectedContent;          // of the destination afterwards; null: none there
    };
    const QString readOnly = target + QStringLiteral("ro.ttf");
    const std::vector<Case> cases = {
        {"missing folder", [&] { return target + QStringLiteral("missing/x.ttf"); }, QString()},
        {"read-only file",
         [&] {
             writeFixture(target, QStringLiteral("ro.ttf"), QByteArray("keep me"));
             QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup);
             return readOnly;
         },
         QStringLiteral("keep me")},
        {"source removed",
         [&] {
             QFile::remove(source);
             return target + QStringLiteral("gone.ttf");
         },
         QString()},
    };
    for (const Case &c : cases) {
        dialogs.clear();
        const QString destination = c.prepare();
        EXPECT_EQ(CopyFontFile(source, destination, QStringLiteral("DejaVu Sans"), dialogs, CrLf),
                  CopyResult::Failed)
            << c.name;
        EXPECT_EQ(dialogs.messages(QStringLiteral("Please Note")).size(), 1u) << c.name;
        if (c.expectedContent.isNull()) {
            EXPECT_FALSE(QFileInfo::exists(destination)) << c.name;
        } else {
            QFile kept(destination);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << c.name;
            EXPECT_EQ(QString::fromUtf8(kept.readAll()), c.expectedContent) << c.name;
        }
        // No temporary file stays in the destination.
        for (const QString &name : folderEntries(target))
            EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << c.name << " left " << name.toStdString();
    }
}

TEST(CopyFontFileLowSpace, AFullDestinationAsksRetryOrCancelWithTheFigures)
{
    test::FullFileSystem disk;
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    QTemporaryDir source;
    ASSERT_TRUE(source.isValid());
    const QString font = copyFixture(DejaVuSans, source.path(),
                                     QStringLiteral("DejaVuSans.ttf"));
    // A file copied before the disk filled up stays.
    const QString small = writeFixture(source.path(), QStringLiteral("small.ttf"), QByteArray(100, 'x'));
    const QString first = disk.path() + QStringLiteral("/first.ttf");
    FakeDialogs dialogs;
    dialogs.msgBoxAnswers = {MbResult::Cancel};
    ASSERT_EQ(CopyFontFile(small, first, QStringLiteral("DejaVu Sans"), dialogs, CrLf),
              CopyResult::Copied);
    dialogs.msgBoxAnswers.clear();
    ASSERT_TRUE(disk.fill());

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString destination = disk.path() + QStringLiteral("/DejaVuSans.ttf");
    dialogs.msgBoxAnswers = {MbResult::Retry, MbResult::Cancel};
    EXPECT_EQ(CopyFontFile(font, destination, QStringLiteral("DejaVu Sans"), dialogs, CrLf),
              CopyResult::Cancelled);
    const auto prompts = dialogs.messages(QStringLiteral("Please Note"));
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].buttons, 69);
    const qint64 size = QFileInfo(font).size();
    const DiskSpace space = UsableDiskSpace(disk.path());
    EXPECT_EQ(prompts[1].prompt,
              LowSpacePrompt(space.volumeRoot, QStringLiteral("DejaVu Sans"), size, space.usableBytes, CrLf));
    EXPECT_TRUE(prompts[0].prompt.contains(QStringLiteral("needs ") + FormatByteCount(size)));
    EXPECT_FALSE(QFileInfo::exists(destination));
    EXPECT_EQ(QFileInfo(first).size(), 100);
}

} // namespace
