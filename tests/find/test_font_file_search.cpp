// The search without its dialog: the walk, the font files and the matches,
// over real folders and real font files in temporary folders.
#include "find/font_file_search.h"

#include "font_fixtures.h"
#include "ordinary_user.h"
#include "platform/files.h"
#include "test_environment.h"
#include "test_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace glyphor;
using glyphor::test::collectionOf;
using glyphor::test::copyFixture;
using glyphor::test::DejaVuMono;
using glyphor::test::DejaVuSans;
using glyphor::test::DejaVuSansBold;
using glyphor::test::DejaVuSerif;
using glyphor::test::errorNumberOf;
using glyphor::test::NimbusSansOpenType;
using glyphor::test::withFamily;
using glyphor::test::writeFixture;

namespace {

// What the dialog would show and do, recorded; cancels once cancelAfter
// calls of cancelRequested have answered no.
struct Recorder
{
    // Every folder count the walk reported, in order.
    QList<int> folderCounts;
    QList<int> percents;
    // -1 never cancels. With n, the first n questions answer no and every later one yes, because
    // asked is compared before it is raised. For n = 1: the first question gives 0 >= 1, no; the
    // second gives 1 >= 1, yes.
    int cancelAfter = -1;
    int asked = 0;
    // Runs after each folder count is recorded, so a test can change the disk at a chosen point of
    // the walk.
    std::function<void()> onFolder;
    // The match list as a list box fed by matchAdded shows it.
    QStringList shown;

    // The callbacks capture this, so the Recorder must outlive every step it is handed to. The
    // order is folder count, percent, cancel question, and match added at an index.
    SearchProgress progress()
    {
        return SearchProgress{
            [this](int n) {
                folderCounts << n;
                if (onFolder)
                    onFolder();
            },
            [this](int percent) { percents << percent; },
            [this] { return cancelAfter >= 0 && asked++ >= cancelAfter; },
            [this](int index, const QString &entry) { shown.insert(index, entry); }};
    }
};

// A folder nobody but root may enter, for the life of the object; opened
// again at the end so that its temporary folder can be removed.
class Locked
{
public:
    // Mode 0 takes every permission away. EXPECT rather than ASSERT keeps the object usable, so
    // the destructor still runs.
    explicit Locked(const QString &folder)
        : m_path(QFile::encodeName(folder))
    {
        EXPECT_EQ(::chmod(m_path.constData(), 0), 0);
    }
    // 0755 is restored so that QTemporaryDir can delete the tree. Copying is deleted so that one
    // folder is restored by only one object.
    ~Locked() { ::chmod(m_path.constData(), 0755); }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;

private:
    QByteArray m_path;
};

class FontFileSearchTest : public ::testing::Test
{
protected:
    // Each test gets a new search object and an empty temporary start folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        root = m_root.path();
        search = std::make_unique<FontFileSearch>();
    }

    // mkpath creates every missing parent. The full path is returned even when creation failed, so
    // the caller keeps going after the reported failure.
    QString mkdir(const QString &relative)
    {
        const QString path = root + u'/' + relative;
        EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
        return path;
    }

    // The folder part is made first because copyFixture writes into an existing folder under the
    // given file name.
    QString font(const QString &source, const QString &relative)
    {
        const QString path = root + u'/' + relative;
        const QString folder = path.left(path.lastIndexOf(u'/'));
        QDir().mkpath(folder);
        return copyFixture(source, folder, path.mid(path.lastIndexOf(u'/') + 1));
    }

    // An ASSERT in a void helper ends only the helper, so the test goes on after a failed link.
    void link(const QString &target, const QString &relative)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                            QFile::encodeName(root + u'/' + relative).constData()),
                  0);
    }

    // The whole search as the dialog runs it.
    QStringList find(const QString &text, const QString &fontDir = QString())
    {
        // All five steps run in the dialog's order and share one Recorder. shown therefore gathers
        // the matches of both match steps in a single list.
        search->Prepare(root, fontDir);
        Recorder recorder;
        search->SearchDirs(root, recorder.progress());
        search->CollectFontFiles(recorder.progress());
        search->MatchFileNames(text, recorder.progress());
        search->MatchTypefaceNames(text, recorder.progress());
        EXPECT_EQ(recorder.shown, search->lstTTFMatch().Items());
        return search->lstTTFMatch().Items();
    }

    QTemporaryDir m_root;
    QString root;
    std::unique_ptr<FontFileSearch> search;
};

TEST_F(FontFileSearchTest, TheWalkListsEachOrdinaryFolderOnceAndFollowsNoLinkToAFolder)
{
    mkdir(QStringLiteral("b/deep/deeper"));
    mkdir(QStringLiteral("a"));
    mkdir(QStringLiteral("B2"));
    mkdir(QStringLiteral(".hidden/inside"));
    mkdir(QStringLiteral("Fonts"));
    // A loop back to the root, a link to "/", a dangling link and a link to a: none of them
    // appears in expected. Only b/fonts-link does, as the font folder's own name.
    link(root, QStringLiteral("b/loop"));
    link(QStringLiteral("/"), QStringLiteral("a/slash"));
    link(root + QStringLiteral("/gone"), QStringLiteral("dangling"));
    link(root + QStringLiteral("/a"), QStringLiteral("to-a"));
    writeFixture(root, QStringLiteral("file-not-folder"), QByteArrayLiteral("x"));

    // The font folder lies inside the start folder and is named by another
    // path (through a link) as well: listed once all the same.
    link(root + QStringLiteral("/Fonts"), QStringLiteral("b/fonts-link"));
    // Both paths end in a slash, yet expected lists the root without one.
    search->Prepare(root + u'/', root + QStringLiteral("/b/fonts-link/"));
    Recorder recorder;
    search->SearchDirs(root + u'/', recorder.progress());

    // .hidden and Fonts are missing. The font folder appears once, under the name it was given,
    // and b comes before B2, with b's subfolders between them.
    const QStringList expected{root,
                               root + QStringLiteral("/a"),
                               root + QStringLiteral("/b"),
                               root + QStringLiteral("/b/deep"),
                               root + QStringLiteral("/b/deep/deeper"),
                               root + QStringLiteral("/b/fonts-link"),
                               root + QStringLiteral("/B2")};
    EXPECT_EQ(search->lstDirs().Items(), expected);
    // "Dirs:  n" counts every folder listed, the two listed before the walk
    // included, up to the last one.
    ASSERT_FALSE(recorder.folderCounts.isEmpty());
    // 3 means the root and the font folder, both listed before the walk, plus the first folder the
    // walk found.
    EXPECT_EQ(recorder.folderCounts.first(), 3);
    // The last count equals the seven folders expected.
    EXPECT_EQ(recorder.folderCounts.last(), int(expected.size()));
}

TEST_F(FontFileSearchTest, TheWalkStaysOnTheStartFoldersVolume)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a file system inside the start folder needs root (CI runs as root)";
    const QString point = mkdir(QStringLiteral("mounted"));
    font(DejaVuSans, QStringLiteral("here.ttf"));
    // The mount goes on an empty folder inside the start folder. here.ttf lies beside it on the
    // start folder's own volume.
    if (::mount("glyphor-test", QFile::encodeName(point).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=4m,mode=0755")
        != 0)
        GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
    // Declared only after the mount succeeded. It unmounts with MNT_DETACH when the test ends,
    // even after a failed expectation, and before the fixture removes the temporary folder.
    struct Unmount
    {
        QByteArray point;
        ~Unmount() { ::umount2(point.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(point)};
    QDir().mkpath(point + QStringLiteral("/inner"));
    copyFixture(DejaVuSans, point + QStringLiteral("/inner"), QStringLiteral("there.ttf"));

    // there.ttf, under the mount, is not found. Only the file on the start volume is.
    EXPECT_EQ(find(QString()), QStringList{QStringLiteral("DejaVu Sans; ") + root + QStringLiteral("/here.ttf")});
    EXPECT_FALSE(search->lstDirs().Items().contains(point + QStringLiteral("/inner")));
}

TEST_F(FontFileSearchTest, FontFilesAreTrueTypeOpenTypeAndCollectionNamesInAnyCaseWithTheirPathsCaseKept)
{
    font(DejaVuSans, QStringLiteral("Sub/UPPER.TTF"));
    font(DejaVuSans, QStringLiteral("Sub/mixed.TtF"));
    font(DejaVuSans, QStringLiteral("Sub/.hidden.ttf"));
    font(DejaVuSans, QStringLiteral("Sub/not.ttf.bak"));
    font(NimbusSansOpenType, QStringLiteral("Sub/other.otf"));
    // Written directly because a collection is built from two fixtures, not copied from one file.
    writeFixture(mkdir(QStringLiteral("Sub")), QStringLiteral("both.TTC"), collectionOf({DejaVuSerif, DejaVuSans}));
    font(NimbusSansOpenType, QStringLiteral("Sub/cff.Otc"));
    // .pfb and .fot hold TrueType data here, yet are left out: only the extension decides.
    font(DejaVuSans, QStringLiteral("Sub/type1.pfb"));
    font(DejaVuSans, QStringLiteral("Sub/resource.fot"));
    // A folder named like a font file is not a font file.
    mkdir(QStringLiteral("Sub/folder.ttf"));
    // A link to a font file is listed under the link's own path, while the dangling link and the
    // pipe below are not.
    link(root + QStringLiteral("/Sub/UPPER.TTF"), QStringLiteral("Sub/linked.ttf"));
    link(root + QStringLiteral("/nothing.ttf"), QStringLiteral("Sub/dangling.ttf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("/Sub/pipe.ttf")).constData(), 0600), 0);

    find(QStringLiteral("never matches anything"));
    // Sorted with case ignored while each path keeps its case. Hidden, .bak, .pfb and .fot names,
    // the folder, the dangling link and the pipe are all missing.
    const QStringList expected{root + QStringLiteral("/Sub/both.TTC"),
                               root + QStringLiteral("/Sub/cff.Otc"),
                               root + QStringLiteral("/Sub/linked.ttf"),
                               root + QStringLiteral("/Sub/mixed.TtF"),
                               root + QStringLiteral("/Sub/other.otf"),
                               root + QStringLiteral("/Sub/UPPER.TTF")};
    EXPECT_EQ(search->lstAllTTFFiles().Items(), expected);
}

TEST_F(FontFileSearchTest, OpenTypeFilesAndCollectionsAreFoundByTheirTypefaceNames)
{
    const QString cff = writeFixture(mkdir(QStringLiteral("otf")), QStringLiteral("outlines.otf"),
                                     withFamily(NimbusSansOpenType, QStringLiteral("Postscript Outlines")));
    const QString both = writeFixture(mkdir(QStringLiteral("ttc")), QStringLiteral("pair.ttc"),
                                      collectionOf({DejaVuSerif, DejaVuSans}));
    const auto entry = [](const QString &face, const QString &path) { return face + QStringLiteral("; ") + path; };

    // Lower-case text finds the mixed-case typeface "Postscript Outlines".
    EXPECT_EQ(find(QStringLiteral("postscript")), QStringList{entry(QStringLiteral("Postscript Outlines"), cff)});
    // A collection answers with its first face.
    EXPECT_EQ(find(QStringLiteral("dejavu")), QStringList{entry(QStringLiteral("DejaVu Serif"), both)});
    // "pair" matches only the file name, yet the entry still names the collection's first face.
    EXPECT_EQ(find(QStringLiteral("pair")), QStringList{entry(QStringLiteral("DejaVu Serif"), both)});
}

TEST_F(FontFileSearchTest, MatchesAreListedOnceByTypefaceThenPath)
{
    font(DejaVuSans, QStringLiteral("z/sans.ttf"));
    font(DejaVuSans, QStringLiteral("a/sans.ttf"));
    font(DejaVuSansBold, QStringLiteral("a/bold.ttf"));
    font(DejaVuMono, QStringLiteral("m/mono.ttf"));
    font(DejaVuSerif, QStringLiteral("s/dejavu-named-file.ttf"));
    // Starts like a font header but is not readable. Its entry gets an empty typeface, as
    // empty.ttf's does.
    writeFixture(root, QStringLiteral("broken.ttf"), QByteArrayLiteral("\0\1\0\0 not a font"));
    writeFixture(root, QStringLiteral("empty.ttf"), QByteArray());

    const QString sansA = root + QStringLiteral("/a/sans.ttf");
    const QString sansZ = root + QStringLiteral("/z/sans.ttf");
    const QString bold = root + QStringLiteral("/a/bold.ttf");
    const QString mono = root + QStringLiteral("/m/mono.ttf");
    const QString serif = root + QStringLiteral("/s/dejavu-named-file.ttf");
    const QString broken = root + QStringLiteral("/broken.ttf");
    const QString empty = root + QStringLiteral("/empty.ttf");
    const auto entry = [](const QString &face, const QString &path) { return face + QStringLiteral("; ") + path; };

    struct Case
    {
        const char *name;
        QString text;
        QStringList expected;
    };
    // Entries with an empty typeface sort first and are then ordered by path, so broken comes
    // before empty.
    const Case cases[] = {
        {"an empty text lists every file once, broken ones by file name",
         QString(),
         {entry(QString(), broken), entry(QString(), empty), entry(QStringLiteral("DejaVu Sans"), sansA),
          entry(QStringLiteral("DejaVu Sans"), sansZ), entry(QStringLiteral("DejaVu Sans Bold"), bold),
          entry(QStringLiteral("DejaVu Sans Mono"), mono), entry(QStringLiteral("DejaVu Serif"), serif)}},
        {"a text in both the file name and the typeface is listed once",
         QStringLiteral("DEJAVU"),
         {entry(QStringLiteral("DejaVu Sans"), sansA), entry(QStringLiteral("DejaVu Sans"), sansZ),
          entry(QStringLiteral("DejaVu Sans Bold"), bold), entry(QStringLiteral("DejaVu Sans Mono"), mono),
          entry(QStringLiteral("DejaVu Serif"), serif)}},
        {"by typeface name only", QStringLiteral("sans mono"), {entry(QStringLiteral("DejaVu Sans Mono"), mono)}},
        {"by file name only, case ignored", QStringLiteral("BOLD.T"), {entry(QStringLiteral("DejaVu Sans Bold"), bold)}},
        {"a broken file matches by its file name", QStringLiteral("broken"), {entry(QString(), broken)}},
        {"nothing", QStringLiteral("Helvetica"), {}},
    };
    // The same search object serves every case. find calls Prepare each time, so no match may
    // carry over from an earlier case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(find(c.text), c.expected);
    }
}

TEST_F(FontFileSearchTest, PatternCharactersInTheTextAreMatchedLiterally)
{
    // Each pattern-like name has a plain counterpart that the text would match if it were read as
    // a pattern, such as a1.ttf for "[a]1" or qx.ttf for "q?".
    const QStringList names{QStringLiteral("a[1].ttf"), QStringLiteral("star*.ttf"), QStringLiteral("q?.ttf"),
                            QStringLiteral("back\\slash.ttf"), QStringLiteral("dot.ttf"),
                            QStringLiteral("a1.ttf"), QStringLiteral("starry.ttf"), QStringLiteral("qx.ttf")};
    // Empty files have no readable typeface, so every match appears as "; " followed by the path.
    for (const QString &name : names)
        writeFixture(root, name, QByteArray());

    struct Case
    {
        QString text;
        QString onlyFile;
    };
    const Case cases[] = {
        {QStringLiteral("[1]"), QStringLiteral("a[1].ttf")},   {QStringLiteral("[a]1"), QString()},
        {QStringLiteral("r*"), QStringLiteral("star*.ttf")},   {QStringLiteral("q?"), QStringLiteral("q?.ttf")},
        {QStringLiteral("k\\s"), QStringLiteral("back\\slash.ttf")}, {QStringLiteral("t.t"), QStringLiteral("dot.ttf")},
        {QStringLiteral("^a"), QString()},                    {QStringLiteral("*"), QStringLiteral("star*.ttf")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // An empty onlyFile means the text must match nothing.
        const QStringList expected = c.onlyFile.isEmpty()
                                         ? QStringList()
                                         : QStringList{QStringLiteral("; ") + root + u'/' + c.onlyFile};
        EXPECT_EQ(find(c.text), expected);
    }
}

TEST_F(FontFileSearchTest, ANameThatIsNotUtf8IsFoundAndItsTypefaceRead)
{
    // The raw byte makes this a file name that is not valid UTF-8.
    const QByteArray name = QByteArray("caf\xe9-sans.ttf");
    const QString decoded = decodeFileName(name);
    QFile source(DejaVuSans);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray data = source.readAll();
    const QByteArray path = QFile::encodeName(root) + '/' + name;
    QFile target;
    // Opened through the decoded form of the raw bytes, so the file on disk carries exactly those
    // bytes.
    ASSERT_TRUE(openFile(target, decodeFileName(path), QIODevice::WriteOnly | QIODevice::NewOnly));
    // The temporary folder cannot remove a name that is not UTF-8 itself.
    struct Unlink
    {
        QByteArray path;
        ~Unlink() { ::unlink(path.constData()); }
    } unlink{path};
    target.write(data);
    target.close();

    const QStringList matches = find(QStringLiteral("-sans"));
    ASSERT_EQ(matches.size(), 1);
    // The visible entry shows U+FFFD in place of the byte, while lstAllTTFFiles below keeps the
    // decoded name. The two strings differ.
    EXPECT_EQ(matches.first(), QStringLiteral("DejaVu Sans; ") + root + QStringLiteral("/caf\uFFFD-sans.ttf"));
    EXPECT_EQ(search->lstAllTTFFiles().Items(), QStringList{root + u'/' + decoded});
}

TEST_F(FontFileSearchTest, TheFontFolderIsSearchedOnceAndOnlyItsOwnFiles)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // The trailing slash is kept in the expected entry with no doubled slash, and below/ must not
    // be searched.
    const QString fontDir = elsewhere.path() + QStringLiteral("/fonts/");
    QDir().mkpath(fontDir + QStringLiteral("below"));
    copyFixture(DejaVuMono, fontDir, QStringLiteral("mono.ttf"));
    copyFixture(DejaVuMono, fontDir + QStringLiteral("below"), QStringLiteral("not-searched.ttf"));
    font(DejaVuSans, QStringLiteral("sans.ttf"));

    EXPECT_EQ(find(QString(), fontDir),
              (QStringList{QStringLiteral("DejaVu Sans; ") + root + QStringLiteral("/sans.ttf"),
                           QStringLiteral("DejaVu Sans Mono; ") + fontDir + QStringLiteral("mono.ttf")}));

    // The start folder is the font folder itself.
    search->Prepare(fontDir, fontDir);
    // Calling only Prepare already lists the folder, once and without its trailing slash, even
    // though it is both the start folder and the font folder.
    EXPECT_EQ(search->lstDirs().Items(), QStringList{elsewhere.path() + QStringLiteral("/fonts")});
}

TEST(MatchList, EntriesStandByTypefaceNameThenByPathWhereverTheyAreAdded)
{
    struct Step
    {
        QString typeface;
        QString path;
        int index;
    };
    // "Arial Black" comes after "Arial" although " " sorts before ";".
    const Step steps[] = {
        {QStringLiteral("Arial Black"), QStringLiteral("/f/ariblk.ttf"), 0},
        {QStringLiteral("Arial"), QStringLiteral("/z/arial.ttf"), 0},
        {QStringLiteral("arial"), QStringLiteral("/a/Arial.ttf"), 0},
        {QString(), QStringLiteral("/broken.ttf"), 0},
        {QStringLiteral("Zapf"), QStringLiteral("/a/zapf.ttf"), 4},
        {QStringLiteral("Arial"), QStringLiteral("/m/arial.ttf"), 2},
    };
    MatchList list;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.path.toStdString());
        // Add returns the index the entry was inserted at. Typefaces compare with case ignored,
        // then by path: "arial" from /a goes before "Arial" from /z at 0. The last Arial, from /m,
        // lands at 2, between /a and /z, once the broken entry sits first.
        EXPECT_EQ(list.Add(step.typeface, step.path), step.index);
    }
    EXPECT_EQ(list.Items(), (QStringList{QStringLiteral("; /broken.ttf"), QStringLiteral("arial; /a/Arial.ttf"),
                                         QStringLiteral("Arial; /m/arial.ttf"), QStringLiteral("Arial; /z/arial.ttf"),
                                         QStringLiteral("Arial Black; /f/ariblk.ttf"),
                                         QStringLiteral("Zapf; /a/zapf.ttf")}));
    list.Clear();
    // Clear leaves the list empty, with a count of 0.
    EXPECT_EQ(list.ListCount(), 0);
}

TEST_F(FontFileSearchTest, EachTypefaceNameIsReadOncePerSearch)
{
    font(DejaVuSans, QStringLiteral("sans.ttf"));
    font(DejaVuSansBold, QStringLiteral("sans-bold.ttf"));
    font(DejaVuMono, QStringLiteral("mono.ttf"));
    // "sans" is in two file names and in all three typefaces: steps 3 and 4
    // both look at each file.
    EXPECT_EQ(find(QStringLiteral("sans")).size(), 3);
    // Three names for three files, although both match steps look at every file.
    EXPECT_EQ(search->NamesRead(), 3);
    find(QStringLiteral("sans"));
    // The count starts again with each search rather than adding up: a second search also reads 3
    // names.
    EXPECT_EQ(search->NamesRead(), 3) << "a new search reads the names again, once";
}

TEST_F(FontFileSearchTest, CancellingStopsEachStepWithItsResults)
{
    for (const char *folder : {"a", "b", "c", "d"})
        font(DejaVuSans, QString::fromLatin1(folder) + QStringLiteral("/f.ttf"));

    // During the walk: every list is emptied.
    search->Prepare(root, QString());
    Recorder walk;
    walk.cancelAfter = 1;
    // With cancelAfter 1, the second question cancels. Counts 2 and 3 were already reported, yet
    // lstDirs ends up empty.
    search->SearchDirs(root, walk.progress());
    EXPECT_EQ(search->lstDirs().ListCount(), 0);
    EXPECT_EQ(walk.folderCounts, (QList<int>{2, 3}));

    // During the file collection: the folders looked at so far keep their files.
    search->Prepare(root, QString());
    Recorder none;
    search->SearchDirs(root, none.progress());
    Recorder files;
    files.cancelAfter = 3;
    // Five folders (the root plus a to d) give steps of 20. The fourth question cancels after 60
    // is reported, so only a and b keep their files.
    search->CollectFontFiles(files.progress());
    EXPECT_EQ(search->lstAllTTFFiles().Items(),
              (QStringList{root + QStringLiteral("/a/f.ttf"), root + QStringLiteral("/b/f.ttf")}));
    EXPECT_EQ(files.percents, (QList<int>{0, 20, 40, 60}));

    // During the matching: the matches so far stay.
    Recorder matching;
    matching.cancelAfter = 1;
    // Only one match is made before the second question cancels, and it stays in the list.
    search->MatchFileNames(QString(), matching.progress());
    EXPECT_EQ(search->lstTTFMatch().Items(),
              QStringList{QStringLiteral("DejaVu Sans; ") + root + QStringLiteral("/a/f.ttf")});
}

TEST_F(FontFileSearchTest, UnreadableFoldersAndFoldersRemovedDuringTheWalkAreSkipped)
{
    font(DejaVuSans, QStringLiteral("open/sans.ttf"));
    font(DejaVuMono, QStringLiteral("closed/mono.ttf"));
    font(DejaVuSerif, QStringLiteral("later/serif.ttf"));
    mkdir(QStringLiteral("shut/inner"));
    const Locked closed(root + QStringLiteral("/closed"));
    const Locked shut(root + QStringLiteral("/shut"));

    // Locked only keeps out users who are not root, so the test is skipped when user.ok() is
    // false, giving its reason.
    glyphor::test::AsOrdinaryUser user({root});
    if (!user.ok())
        GTEST_SKIP() << user.skipReason().constData();

    search->Prepare(root, QString());
    Recorder recorder;
    // The walk is at "closed" when "later" goes away.
    recorder.onFolder = [&] {
        if (recorder.folderCounts.size() == 1)
            QDir(root + QStringLiteral("/later")).removeRecursively();
    };
    search->SearchDirs(root, recorder.progress());
    search->CollectFontFiles(recorder.progress());
    search->MatchFileNames(QString(), recorder.progress());
    search->MatchTypefaceNames(QString(), recorder.progress());
    // Only open/sans.ttf is found. closed cannot be read, later is gone, and no step raises an
    // error.
    EXPECT_EQ(search->lstTTFMatch().Items(),
              QStringList{QStringLiteral("DejaVu Sans; ") + root + QStringLiteral("/open/sans.ttf")});
    EXPECT_FALSE(search->lstDirs().Items().contains(root + QStringLiteral("/shut/inner")));
}

TEST_F(FontFileSearchTest, AStartFolderThatCannotBeReachedOrReadRaises)
{
    // A missing path and a plain file both make Prepare raise PathNotFound.
    EXPECT_EQ(errorNumberOf([&] { search->Prepare(root + QStringLiteral("/missing"), QString()); }),
              Err::PathNotFound);
    const QString file = writeFixture(root, QStringLiteral("plain"), QByteArrayLiteral("x"));
    EXPECT_EQ(errorNumberOf([&] { search->Prepare(file, QString()); }), Err::PathNotFound);

    const QString shut = mkdir(QStringLiteral("shut"));
    const Locked locked(shut);
    glyphor::test::AsOrdinaryUser user({root});
    if (!user.ok())
        GTEST_SKIP() << user.skipReason().constData();
    // A locked folder gets through Prepare; reading it during the walk raises PermissionDenied.
    search->Prepare(shut, QString());
    Recorder recorder;
    EXPECT_EQ(errorNumberOf([&] { search->SearchDirs(shut, recorder.progress()); }), Err::PermissionDenied);
}

} // namespace
