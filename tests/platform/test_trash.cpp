// Moving files to the freedesktop.org trash, restoring them as a file
// manager would, and what is refused.
#include "platform/trash.h"

#include "platform/files.h"
#include "platform/runtime_error.h"
#include "test_environment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace glyphor::test {
namespace {

// Reads the whole file; a file that cannot be opened gives empty bytes, so a missing file compares
// equal to an empty one.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The Path and DeletionDate of a .trashinfo file.
struct TrashInfo
{
    QString header;
    QByteArray path;
    QString date;
};

// Parses a record line by line. The first line is taken as the header. The value after 'Path='
// (five characters) is kept as raw, still percent-encoded bytes. The value after 'DeletionDate='
// (thirteen characters) is kept as text. An absent key leaves its field empty, and a repeated key
// overwrites the earlier value.
TrashInfo readInfo(const QString &file)
{
    TrashInfo info;
    const QList<QByteArray> lines = contentOf(file).split('\n');
    if (!lines.isEmpty())
        info.header = QString::fromUtf8(lines[0]);
    for (const QByteArray &line : lines) {
        if (line.startsWith("Path="))
            info.path = line.mid(5);
        else if (line.startsWith("DeletionDate="))
            info.date = QString::fromLatin1(line.mid(13));
    }
    return info;
}

// Runs the work and returns the number of the RuntimeError it raises, or 0 if it returns normally;
// any other exception is not caught here and fails the test.
int errorOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const RuntimeError &error) {
        return error.number();
    }
    return 0;
}

// Each test gets a fresh temporary folder with fonts/sub and other below it, plus a trash rooted
// at Trash inside it; SetUp does not create Trash, so the trash itself has to make its files and
// info folders.
class TrashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("fonts/sub"));
        QDir(m_dir.path()).mkpath(QStringLiteral("other"));
    }
    QString fonts() const { return m_dir.path() + QStringLiteral("/fonts/"); }
    QString trashFolder() const { return m_dir.path() + QStringLiteral("/Trash"); }

    QTemporaryDir m_dir;
    // m_dir is declared before m_trash, so it is constructed first and its path is valid when this
    // initializer runs; swapping the two declarations would read the path of a not-yet-constructed
    // QTemporaryDir.
    std::unique_ptr<Trash> m_trash = makeFreedesktopTrash(m_dir.path() + QStringLiteral("/Trash"));
};

TEST_F(TrashTest, MovesTheFileAndRecordsWhereItCameFromAndWhen)
{
    // The name mixes non-ASCII letters with a space, so both UTF-8 and percent encoding in the
    // record are exercised.
    const QString name = QStringLiteral("Üñï code.ttf");
    const QString path = copyFixture(DejaVuSans, fonts(), name);
    const QByteArray original = contentOf(path);
    // One second of slack on each side allows for the record's timestamp being kept only to whole
    // seconds.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    // The return value is the entry's name inside the trash, unchanged here because nothing else
    // holds that name.
    EXPECT_EQ(m_trash->MoveToTrash(path), name);

    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(contentOf(trashFolder() + QStringLiteral("/files/") + name), original);
    const TrashInfo info = readInfo(trashFolder() + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
    EXPECT_EQ(info.header, QStringLiteral("[Trash Info]"));
    // The Path line holds the file's UTF-8 path, percent-encoded with '/' left as it is.
    EXPECT_EQ(info.path, path.toUtf8().toPercentEncoding("/"));
    // Each non-ASCII byte of the name and the space must appear as a %XX escape, not as raw bytes.
    EXPECT_TRUE(info.path.contains("%C3%9C%C3%B1%C3%AF%20code.ttf")) << info.path.constData();
    const QDateTime deleted = QDateTime::fromString(info.date, Qt::ISODate);
    ASSERT_TRUE(deleted.isValid()) << info.date.toStdString();
    EXPECT_LE(before, deleted);
    EXPECT_LE(deleted, QDateTime::currentDateTime().addSecs(1));
    // The trash is the user's own.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(trashFolder() + QStringLiteral("/files")).constData(), &st), 0);
    // Only the permission bits are compared: the files folder is readable, writable and searchable
    // by its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(TrashTest, GivesANameOfItsOwnWhenTheNameIsTaken)
{
    // Three files named Font.ttf from different folders, plus one named Font with no extension,
    // compete for names in the trash.
    const QString first = copyFixture(DejaVuSans, fonts(), QStringLiteral("Font.ttf"));
    const QString second = copyFixture(DejaVuSerif, fonts() + QStringLiteral("sub/"), QStringLiteral("Font.ttf"));
    const QString third = copyFixture(LiberationSans, m_dir.path() + QStringLiteral("/other/"), QStringLiteral("Font.ttf"));
    const QString noExtension = copyFixture(LiberationMono, fonts(), QStringLiteral("Font"));
    const QByteArray thirdBytes = contentOf(third);
    // A file left in the trash without its record keeps its name too.
    QDir().mkpath(trashFolder() + QStringLiteral("/files"));
    // Font.3.ttf is taken by a file with no record, so numbering must look in the files folder and
    // not only in info.
    writeFixture(trashFolder() + QStringLiteral("/files"), QStringLiteral("Font.3.ttf"), "orphan");

    EXPECT_EQ(m_trash->MoveToTrash(first), QStringLiteral("Font.ttf"));
    EXPECT_EQ(m_trash->MoveToTrash(second), QStringLiteral("Font.2.ttf"));
    // Traced: Font.ttf is free and taken first, Font.2.ttf is next, Font.3.ttf is held by the
    // orphan, so the third file skips to Font.4.ttf.
    EXPECT_EQ(m_trash->MoveToTrash(third), QStringLiteral("Font.4.ttf"));
    // 'Font' differs from every 'Font.N.ttf', so the file without an extension keeps its name.
    EXPECT_EQ(m_trash->MoveToTrash(noExtension), QStringLiteral("Font"));
    EXPECT_EQ(contentOf(trashFolder() + QStringLiteral("/files/Font.4.ttf")), thirdBytes);
    // The orphan's content is untouched and no record is invented for it.
    EXPECT_EQ(contentOf(trashFolder() + QStringLiteral("/files/Font.3.ttf")), QByteArray("orphan"));
    EXPECT_FALSE(QFile::exists(trashFolder() + QStringLiteral("/info/Font.3.ttf.trashinfo")));
    // The numbered entry's record still names the second file's real path, so a restore puts it
    // back in fonts/sub.
    EXPECT_EQ(readInfo(trashFolder() + QStringLiteral("/info/Font.2.ttf.trashinfo")).path,
              QFile::encodeName(second).toPercentEncoding("/"));
}

TEST_F(TrashTest, ANameStartingWithADotKeepsItWhole)
{
    // A leading dot marks a hidden file, not an extension: the number goes
    // after the whole name, and after a real extension that follows it.
    const struct
    {
        QString name;
        QString numbered;
    } cases[] = {
        {QStringLiteral(".hidden"), QStringLiteral(".hidden.2")},
        {QStringLiteral(".hidden.ttf"), QStringLiteral(".hidden.2.ttf")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString first = copyFixture(DejaVuSans, fonts(), c.name);
        const QString second = copyFixture(DejaVuSerif, fonts() + QStringLiteral("sub/"), c.name);
        // Each case reuses the same trash, so the first file takes the plain name and the second,
        // from fonts/sub, must be numbered.
        EXPECT_EQ(m_trash->MoveToTrash(first), c.name);
        EXPECT_EQ(m_trash->MoveToTrash(second), c.numbered);
        EXPECT_TRUE(QFile::exists(trashFolder() + QStringLiteral("/files/") + c.numbered));
        EXPECT_EQ(readInfo(trashFolder() + QStringLiteral("/info/") + c.numbered + QStringLiteral(".trashinfo")).path,
                  QFile::encodeName(second).toPercentEncoding("/"));
    }
}

TEST_F(TrashTest, AFileManagerCanRestoreWhatWasMoved)
{
    const QString path = copyFixture(DejaVuSans, fonts() + QStringLiteral("sub/"), QStringLiteral("A font #1.ttf"));
    const QByteArray original = contentOf(path);
    const QString entry = m_trash->MoveToTrash(path);

    // A file manager restores from the record alone.
    const QString infoFile = trashFolder() + QStringLiteral("/info/") + entry + QStringLiteral(".trashinfo");
    // Percent-decoding the Path line and turning the bytes back into a QString must give the exact
    // original path, including the space and '#' in the name.
    const QString restoreTo = QFile::decodeName(QByteArray::fromPercentEncoding(readInfo(infoFile).path));
    EXPECT_EQ(restoreTo, path);
    // Renaming the entry back and deleting its record is all a restore needs; the content must
    // then match byte for byte.
    ASSERT_TRUE(QFile::rename(trashFolder() + QStringLiteral("/files/") + entry, restoreTo));
    ASSERT_TRUE(QFile::remove(infoFile));
    EXPECT_EQ(contentOf(path), original);
}

// Names near the file system's limit of 255 bytes: the record adds
// ".trashinfo" to the entry's name, so the entry is cut to fit, at a
// character's start, keeping the extension; the record keeps the full path.
TEST_F(TrashTest, ALongNameIsCutToFitAndRestoresToItsFullName)
{
    struct Case
    {
        QString name;
        QString firstEntry;
        QString secondEntry;
    };
    const QString a242(242, u'a');
    const QString e121 = QString(121, QChar(0xE9));  // 242 bytes of UTF-8
    // Traced: 242 'a' plus '.ttf' is 246 bytes, and adding '.trashinfo' (10 bytes) would make 256.
    // So the first entry is cut to 241 'a' plus '.ttf' (245 bytes), and the numbered entry to 239
    // 'a' plus '.2.ttf' (245). Each 'é' takes two bytes, so 121 of them plus '.ttf' is 246.
    // Cutting to 245 would split a character, so the cut stops at 120 (244 bytes), and the second
    // entry is 119 plus '.2.ttf' (244). The third name is 255 bytes, and both its entries come to
    // 245 bytes, with '.2' added at the end.
    const Case cases[] = {
        {a242 + QStringLiteral(".ttf"), QString(241, u'a') + QStringLiteral(".ttf"),
         QString(239, u'a') + QStringLiteral(".2.ttf")},
        {e121 + QStringLiteral(".ttf"), QString(120, QChar(0xE9)) + QStringLiteral(".ttf"),
         QString(119, QChar(0xE9)) + QStringLiteral(".2.ttf")},
        {QStringLiteral("x.") + QString(253, u'b'), QStringLiteral("x.") + QString(243, u'b'),
         QStringLiteral("x.") + QString(243, u'b').left(241) + QStringLiteral(".2")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.left(8).toStdString());
        const QString first = copyFixture(DejaVuSans, fonts(), c.name);
        const QString second = copyFixture(DejaVuSerif, fonts() + QStringLiteral("sub/"), c.name);
        const QByteArray original = contentOf(second);

        EXPECT_EQ(m_trash->MoveToTrash(first), c.firstEntry);
        const QString entry = m_trash->MoveToTrash(second);
        EXPECT_EQ(entry, c.secondEntry);
        EXPECT_FALSE(QFile::exists(second));

        const QString infoFile = trashFolder() + QStringLiteral("/info/") + entry + QStringLiteral(".trashinfo");
        const QString restoreTo = QFile::decodeName(QByteArray::fromPercentEncoding(readInfo(infoFile).path));
        // The record keeps the full, uncut path, so the restore returns the file to its long
        // original name.
        EXPECT_EQ(restoreTo, second);
        ASSERT_TRUE(QFile::rename(trashFolder() + QStringLiteral("/files/") + entry, restoreTo));
        EXPECT_EQ(contentOf(second), original);
        // Emptying the trash and removing the restored file lets the next case start with every
        // name free.
        QDir(trashFolder()).removeRecursively();
        QFile::remove(second);
    }
}

// Whatever holds a name in the trash's files folder keeps it: a file, or a
// link that points nowhere, that lies there by the time of the move.
TEST(RenameWithoutReplacingTest, NeverReplacesWhatIsThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString from = dir.path() + QStringLiteral("/from");
    const QString taken = dir.path() + QStringLiteral("/taken");
    const QString dangling = dir.path() + QStringLiteral("/dangling");
    const QString free = dir.path() + QStringLiteral("/free");
    writeFixture(dir.path(), QStringLiteral("from"), "moving");
    writeFixture(dir.path(), QStringLiteral("taken"), "holder");
    // The link's target does not exist, so a check that follows links would find nothing at that
    // name.
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/nowhere"), dangling));

    // Returns an errno value rather than throwing: EEXIST for a regular file and equally for the
    // dangling link, and both holders and the source stay as they were.
    EXPECT_EQ(renameWithoutReplacing(from, taken), EEXIST);
    EXPECT_EQ(renameWithoutReplacing(from, dangling), EEXIST);
    EXPECT_EQ(contentOf(taken), QByteArray("holder"));
    EXPECT_EQ(QFileInfo(dangling).symLinkTarget(), dir.path() + QStringLiteral("/nowhere"));
    EXPECT_EQ(contentOf(from), QByteArray("moving"));

    // 0 means the move happened; the source is then gone, so moving it again gives ENOENT.
    EXPECT_EQ(renameWithoutReplacing(from, free), 0);
    EXPECT_FALSE(QFile::exists(from));
    EXPECT_EQ(contentOf(free), QByteArray("moving"));
    EXPECT_EQ(renameWithoutReplacing(from, dir.path() + QStringLiteral("/again")), ENOENT);
}

TEST_F(TrashTest, AFileThatCannotBeMovedStaysAndLeavesNoRecord)
{
    // A missing file raises FileNotFound and a folder raises PathFileAccessError, so a folder is
    // never moved into the trash.
    EXPECT_EQ(errorOf([&] { m_trash->MoveToTrash(fonts() + QStringLiteral("missing.ttf")); }), Err::FileNotFound);
    EXPECT_EQ(errorOf([&] { m_trash->MoveToTrash(fonts() + QStringLiteral("sub")); }), Err::PathFileAccessError);

    // A trash whose files folder is a file cannot take anything.
    const auto broken = makeFreedesktopTrash(m_dir.path() + QStringLiteral("/BrokenTrash"));
    QDir().mkpath(m_dir.path() + QStringLiteral("/BrokenTrash"));
    writeFixture(m_dir.path() + QStringLiteral("/BrokenTrash"), QStringLiteral("files"), "not a folder");
    const QString path = copyFixture(DejaVuSans, fonts(), QStringLiteral("Stays.ttf"));
    // Any nonzero error number is accepted; what matters is that the source still exists and that
    // no record is left in info.
    EXPECT_NE(errorOf([&] { broken->MoveToTrash(path); }), 0);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(QDir(m_dir.path() + QStringLiteral("/BrokenTrash/info")).isEmpty());
}

TEST_F(TrashTest, AFileOnAnotherVolumeIsNotCopied)
{
    // /dev/shm is a memory file system of its own on most machines.
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/glyphor-trash-XXXXXX"));
    struct stat here {}, there {};
    // The test is skipped when /dev/shm cannot hold a temporary folder, or when its st_dev matches
    // the trash's device, since then no volume boundary is crossed.
    if (!elsewhere.isValid() || ::stat(QFile::encodeName(m_dir.path()).constData(), &here) != 0
        || ::stat(QFile::encodeName(elsewhere.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second volume to try";
    const QString path = copyFixture(DejaVuSans, elsewhere.path() + u'/', QStringLiteral("Far.ttf"));
    // A move across volumes raises number 74 instead of copying, so the file stays where it was
    // and neither trash folder gains anything.
    EXPECT_EQ(errorOf([&] { m_trash->MoveToTrash(path); }), 74);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(QDir(trashFolder() + QStringLiteral("/info")).isEmpty());
    EXPECT_TRUE(QDir(trashFolder() + QStringLiteral("/files")).isEmpty());
}

TEST_F(TrashTest, TellsWhetherAFileLiesInAFolder)
{
    const QString root = m_dir.path();
    // fonts-link is a link to the fonts folder, fonts/linked.ttf is a link to a fixture font
    // elsewhere, and fonts2 shares the start of the folder's name.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/fonts"), root + QStringLiteral("/fonts-link")));
    ASSERT_TRUE(QFile::link(DejaVuSans, root + QStringLiteral("/fonts/linked.ttf")));
    QDir(root).mkpath(QStringLiteral("fonts2"));
    const struct
    {
        const char *row;
        QString path;
        QString folder;
        bool inside;
    } cases[] = {
        {"in the folder", root + QStringLiteral("/fonts/a.ttf"), root + QStringLiteral("/fonts/"), true},
        {"folder without slash", root + QStringLiteral("/fonts/a.ttf"), root + QStringLiteral("/fonts"), true},
        {"in a sub-folder", root + QStringLiteral("/fonts/sub/a.ttf"), root + QStringLiteral("/fonts/"), true},
        {"a link to a file elsewhere", root + QStringLiteral("/fonts/linked.ttf"), root + QStringLiteral("/fonts/"), true},
        {"through a link to the folder", root + QStringLiteral("/fonts-link/a.ttf"), root + QStringLiteral("/fonts/"), true},
        {"a folder whose name begins alike", root + QStringLiteral("/fonts2/a.ttf"), root + QStringLiteral("/fonts/"), false},
        {"another folder", root + QStringLiteral("/other/a.ttf"), root + QStringLiteral("/fonts/"), false},
        {"a system font", DejaVuSans, root + QStringLiteral("/fonts/"), false},
        {"a folder that does not exist", root + QStringLiteral("/none/a.ttf"), root + QStringLiteral("/none/"), false},
    };
    // The rows set the rule. A path's own location counts, so a link inside the folder is inside
    // even though its target is not. A path reached through a link to the folder is inside. fonts2
    // is not inside fonts despite the shared prefix. The file itself need not exist, but a folder
    // that does not exist gives false. A trailing slash on the folder makes no difference.
    for (const auto &c : cases)
        EXPECT_EQ(liesInFolder(c.path, c.folder), c.inside) << c.row;
}

} // namespace
} // namespace glyphor::test
