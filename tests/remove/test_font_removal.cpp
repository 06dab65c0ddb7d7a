// What "Remove from my fonts" plans, asks and does, over files in
// temporary folders: only files in the user's font folder go, and only to
// the trash.
#include "remove/font_removal.h"

#include "fake_font_info_source.h"
#include "font_fixtures.h"
#include "platform/font_info.h"
#include "platform/fontconfig_state.h"
#include "platform/installed_font_index.h"
#include "platform/runtime_error.h"
#include "platform/trash.h"
#include "sfnt_builders.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace glyphor::test {
namespace {

// Each test gets a fresh temporary folder. Its "fonts" subfolder, with a nested "sub", plays the
// user's font folder, and "system" is a folder outside it.
class FontRemoval : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("fonts/sub"));
        QDir(m_dir.path()).mkpath(QStringLiteral("system"));
    }
    // The trailing slash lets paths be built by plain concatenation and makes confirmation paths
    // relative, e.g. "sub/Mine-Bold.ttf".
    QString fontDir() const { return m_dir.path() + QStringLiteral("/fonts/"); }
    QString user(const QString &name) const { return fontDir() + name; }
    QString system(const QString &name) const { return m_dir.path() + QStringLiteral("/system/") + name; }

    QTemporaryDir m_dir;
};

// Flattens the plan into "typeface: path" strings, so one comparison checks the files, the name
// each was planned under, and their order.
QStringList pathsOf(const RemovalPlan &plan)
{
    QStringList paths;
    for (const RemovalFile &file : plan.files)
        paths << file.typeface + QStringLiteral(": ") + file.path;
    return paths;
}

TEST_F(FontRemoval, TypefacesGiveTheirFilesInTheUsersFontFolderOnly)
{
    // Entries are path, index in the file, family and style. Mine spans two user files in
    // differing case, Sys is system-only, Mixed is split across both folders, and Pair.ttc holds
    // two typefaces.
    const InstalledFontIndex installed({
        {user(QStringLiteral("Mine-Bold.ttf")), 0, QStringLiteral("Mine"), QStringLiteral("Bold")},
        {user(QStringLiteral("sub/Mine.ttf")), 0, QStringLiteral("MINE"), QStringLiteral("Regular")},
        {system(QStringLiteral("Sys.ttf")), 0, QStringLiteral("Sys"), QStringLiteral("Regular")},
        {user(QStringLiteral("Mixed.ttf")), 0, QStringLiteral("Mixed"), QStringLiteral("Regular")},
        {system(QStringLiteral("Mixed-Bold.ttf")), 0, QStringLiteral("Mixed"), QStringLiteral("Bold")},
        {user(QStringLiteral("Pair.ttc")), 0, QStringLiteral("Left"), QStringLiteral("Regular")},
        {user(QStringLiteral("Pair.ttc")), 1, QStringLiteral("Right"), QStringLiteral("Regular")},
    });
    // The names asked for differ in case from the index ("mine" against "Mine" and "MINE"). "Gone"
    // has no installed file at all.
    const RemovalPlan plan = PlanTypefaceRemoval(
        installed, {QStringLiteral("mine"), QStringLiteral("Sys"), QStringLiteral("Mixed"), QStringLiteral("Left"),
                    QStringLiteral("Right"), QStringLiteral("Gone")},
        fontDir());
    // Files are labelled with the name as asked. Pair.ttc appears once under Left even though
    // Right was asked too.
    EXPECT_EQ(pathsOf(plan), QStringList({
                                 QStringLiteral("mine: ") + user(QStringLiteral("Mine-Bold.ttf")),
                                 QStringLiteral("mine: ") + user(QStringLiteral("sub/Mine.ttf")),
                                 QStringLiteral("Mixed: ") + user(QStringLiteral("Mixed.ttf")),
                                 QStringLiteral("Left: ") + user(QStringLiteral("Pair.ttc")),
                             }));
    // Sys (system only) and Gone (not installed) both count as not removable. Mixed is only partly
    // removable because its Bold file stays.
    EXPECT_EQ(plan.notRemovable, QStringList({QStringLiteral("Sys"), QStringLiteral("Gone")}));
    EXPECT_EQ(plan.partlyRemovable, QStringList({QStringLiteral("Mixed")}));
    // The collection goes whole: its other typeface is named with it.
    EXPECT_EQ(plan.files.back().alsoHolds, QStringList({QStringLiteral("Right")}));
    EXPECT_TRUE(plan.files.front().alsoHolds.isEmpty());

    // Matching here ignores case too, and one removable name among several is enough. An empty
    // request gives false.
    EXPECT_TRUE(AnyTypefaceRemovable(installed, {QStringLiteral("Sys"), QStringLiteral("MIXED")}, fontDir()));
    EXPECT_FALSE(AnyTypefaceRemovable(installed, {QStringLiteral("Sys"), QStringLiteral("Gone")}, fontDir()));
    EXPECT_FALSE(AnyTypefaceRemovable(installed, {}, fontDir()));
}

TEST_F(FontRemoval, CheckedFilesOutsideTheFontFolderAreNotRemovable)
{
    // broken.ttf has no entry in the fake source. It is still planned, labelled by its file name,
    // while mine.ttf gets the family read from it.
    FakeFontInfoSource source;
    FontFaceInfo mine;
    mine.path = user(QStringLiteral("mine.ttf"));
    mine.readable = true;
    mine.family = QStringLiteral("Mine Sans");
    source.files[mine.path] = {mine};
    const RemovalPlan plan = PlanFileRemoval(
        source, {mine.path, user(QStringLiteral("broken.ttf")), system(QStringLiteral("Sys.ttf"))}, fontDir());
    EXPECT_EQ(pathsOf(plan), QStringList({QStringLiteral("Mine Sans: ") + mine.path,
                                          QStringLiteral("broken.ttf: ") + user(QStringLiteral("broken.ttf"))}));
    EXPECT_EQ(plan.notRemovable, QStringList({QStringLiteral("Sys.ttf")}));
    // The fake records each read as "path#index", so this shows the outside path is rejected
    // before any read.
    EXPECT_FALSE(source.read.contains(system(QStringLiteral("Sys.ttf")) + QStringLiteral("#0")))
        << "a system font is not even read";
}

TEST_F(FontRemoval, TheConfirmationNamesTypefacesFilesAndWhatStays)
{
    RemovalPlan plan;
    plan.files = {{QStringLiteral("Mine"), user(QStringLiteral("Mine.ttf"))},
                  {QStringLiteral("Mine"), user(QStringLiteral("sub/Mine-Bold.ttf"))}};
    plan.notRemovable = {QStringLiteral("DejaVu Sans")};
    plan.partlyRemovable = {QStringLiteral("Mixed")};
    // Files are listed as "typeface - path relative to the font folder", with CRLF breaks and
    // blank lines between the sections.
    EXPECT_EQ(RemovalConfirmationText(plan, fontDir()),
              QStringLiteral("These 2 font files of your font folder will be moved to the trash:\r\n"
                             "\r\nMine - Mine.ttf\r\nMine - sub/Mine-Bold.ttf"
                             "\r\n\r\nFiles of these typefaces outside your font folder stay: Mixed"
                             "\r\n\r\nNot removable (system fonts, outside your font folder): DejaVu Sans"
                             "\r\n\r\nMove them to the trash?"));

    RemovalPlan many;
    for (int i = 0; i < 25; ++i)
        many.files.push_back({QStringLiteral("F%1").arg(i), user(QStringLiteral("f%1.ttf").arg(i))});
    // A cap of 20 on 25 files keeps the full count in the heading and lists F0–F19, then "... and
    // 5 more" (25 − 20).
    const QString text = RemovalConfirmationText(many, fontDir(), 20);
    EXPECT_TRUE(text.startsWith(QStringLiteral("These 25 font files")));
    EXPECT_TRUE(text.contains(QStringLiteral("F19 - f19.ttf\r\n... and 5 more\r\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("F20")));

    RemovalPlan one;
    one.files = {{QStringLiteral("Mine"), user(QStringLiteral("Mine.ttf"))}};
    // A single file switches the heading and the question to singular.
    const QString single = RemovalConfirmationText(one, fontDir());
    EXPECT_TRUE(single.startsWith(QStringLiteral("This font file of your font folder will be moved to the trash:")));
    EXPECT_TRUE(single.endsWith(QStringLiteral("\r\n\r\nMove it to the trash?"))) << single.toStdString();
}

TEST_F(FontRemoval, ListsInTheMessagesAreCapped)
{
    RemovalPlan plan;
    // The third member is alsoHolds, shown in parentheses after the file.
    plan.files = {{QStringLiteral("Pair Left"), user(QStringLiteral("pair.ttc")), {QStringLiteral("Pair Right")}}};
    for (int i = 1; i <= 217; ++i)
        plan.notRemovable << QStringLiteral("System %1").arg(i);
    for (int i = 1; i <= 12; ++i)
        plan.partlyRemovable << QStringLiteral("Mixed %1").arg(i);
    const QString text = RemovalConfirmationText(plan, fontDir());
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nPair Left - pair.ttc (also holds Pair Right)\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("outside your font folder stay: Mixed 1, Mixed 2, Mixed 3, Mixed 4, "
                                             "Mixed 5, Mixed 6, Mixed 7, Mixed 8, Mixed 9, Mixed 10 and 2 more\r\n")));
    // Name lists are cut at ten: 217 names give ten plus "and 207 more", and 12 give ten plus "and
    // 2 more".
    EXPECT_TRUE(text.contains(QStringLiteral("System 10 and 207 more\r\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("System 11")));
    // The whole message stays within 12 line feeds however many typefaces there are.
    EXPECT_LE(text.count(u'\n'), 12) << "a few lines, not one per typeface";
    EXPECT_TRUE(NothingRemovableText(plan).endsWith(QStringLiteral("System 10 and 207 more")));

    // CappedNames with a cap of 3: none gives an empty string, up to three are joined by ", ", and
    // four add "and 1 more".
    const struct
    {
        int names;
        const char *text;
    } capped[] = {{0, ""}, {1, "N1"}, {3, "N1, N2, N3"}, {4, "N1, N2, N3 and 1 more"}};
    for (const auto &row : capped) {
        QStringList names;
        for (int i = 1; i <= row.names; ++i)
            names << QStringLiteral("N%1").arg(i);
        EXPECT_EQ(CappedNames(names, 3), QString::fromUtf8(row.text));
    }

    RemovalOutcome failed;
    for (int i = 0; i < 30; ++i)
        failed.failures << QStringLiteral("f%1.ttf: Permission denied").arg(i);
    const QString failures = RemovalFailureText(failed);
    // Thirty failures show f0–f19 and "... and 10 more". A single failure takes the singular
    // heading.
    EXPECT_TRUE(failures.endsWith(QStringLiteral("f19.ttf: Permission denied\r\n... and 10 more")));
    EXPECT_EQ(RemovalFailureText(RemovalOutcome{0, {QStringLiteral("a.ttf: Permission denied")}}),
              QStringLiteral("This file could not be moved to the trash and was left where it is:\r\n\r\n"
                             "a.ttf: Permission denied"));
}

TEST_F(FontRemoval, AnInstalledCollectionNamesEveryTypefaceThatGoesWithIt)
{
    // This test uses the environment's real user font folder and fontconfig. ReloadFontconfig has
    // to run before the source is made, or the new collection would not be in its installed list.
    const QString userFonts = TestEnvironment::instance().userFontDir();
    const QString pair = writeFixture(userFonts, QStringLiteral("glyphor-pair.ttc"),
                                      collectionOf(QList<QByteArray>{
                                          withFamily(DejaVuSans, QStringLiteral("Glyphor Pair Left")),
                                          withFamily(DejaVuSerif, QStringLiteral("Glyphor Pair Right"))}));
    ReloadFontconfig();
    const auto source = makeLinuxFontInfoSource();

    // A lower-case name picks the whole collection once, labelled as asked, with the other
    // typeface in alsoHolds.
    const RemovalPlan byTypeface =
        PlanTypefaceRemoval(source->InstalledFonts(), {QStringLiteral("glyphor pair right")}, userFonts);
    ASSERT_EQ(byTypeface.files.size(), 1u);
    EXPECT_EQ(byTypeface.files[0].path, pair);
    EXPECT_EQ(byTypeface.files[0].alsoHolds, QStringList({QStringLiteral("Glyphor Pair Left")}));
    EXPECT_TRUE(RemovalConfirmationText(byTypeface, userFonts)
                    .contains(QStringLiteral("glyphor pair right - glyphor-pair.ttc (also holds Glyphor Pair Left)")));

    // By file, the collection is labelled by its first typeface, and the rest go to alsoHolds.
    const RemovalPlan byFile = PlanFileRemoval(*source, {pair}, userFonts);
    ASSERT_EQ(byFile.files.size(), 1u);
    EXPECT_EQ(byFile.files[0].typeface, QStringLiteral("Glyphor Pair Left"));
    EXPECT_EQ(byFile.files[0].alsoHolds, QStringList({QStringLiteral("Glyphor Pair Right")}));

    // A collection not yet in the installed list is read for its typefaces.
    const QString fresh = writeFixture(userFonts, QStringLiteral("glyphor-fresh.ttc"), readFontFile(pair));
    // The copy has the same bytes as pair, so the same two families are expected even though
    // fontconfig never saw it.
    const RemovalPlan unlisted = PlanFileRemoval(*source, {fresh}, userFonts);
    ASSERT_EQ(unlisted.files.size(), 1u);
    EXPECT_EQ(unlisted.files[0].typeface, QStringLiteral("Glyphor Pair Left"));
    EXPECT_EQ(unlisted.files[0].alsoHolds, QStringList({QStringLiteral("Glyphor Pair Right")}));
}

// Refuses the paths it is told to; moves the others to a real trash.
class PartlyFailingTrash : public Trash
{
public:
    // Backed by a freedesktop trash rooted at the given folder, so moved files land under
    // folder/files.
    explicit PartlyFailingTrash(const QString &folder) : m_real(makeFreedesktopTrash(folder)) {}
    QString MoveToTrash(const QString &path) override
    {
        if (refuse.contains(path))
            throw RuntimeError(refuse.value(path));
        return m_real->MoveToTrash(path);
    }
    // Maps a path to the error code its RuntimeError carries. That code's message is what the
    // failure text later shows.
    QHash<QString, int> refuse;

private:
    std::unique_ptr<Trash> m_real;
};

TEST_F(FontRemoval, FilesThatCannotBeMovedAreReportedAndStay)
{
    const QString a = copyFixture(DejaVuSans, fontDir(), QStringLiteral("a.ttf"));
    const QString b = copyFixture(DejaVuSerif, fontDir(), QStringLiteral("b.ttf"));
    const QString c = copyFixture(LiberationSans, fontDir(), QStringLiteral("c.ttf"));
    PartlyFailingTrash trash(m_dir.path() + QStringLiteral("/Trash"));
    // b and c are refused with different codes, so the expected text checks that each one's own
    // message is reported.
    trash.refuse = {{b, Err::PermissionDenied}, {c, 74}};
    RemovalPlan plan;
    plan.files = {{QStringLiteral("A"), a}, {QStringLiteral("B"), b}, {QStringLiteral("C"), c}};

    // A refused file does not stop the others: only a is counted, and b and c stay in place.
    const RemovalOutcome outcome = MovePlannedFilesToTrash(trash, plan);
    EXPECT_EQ(outcome.moved, 1);
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(m_dir.path() + QStringLiteral("/Trash/files/a.ttf")));
    EXPECT_TRUE(QFile::exists(b));
    EXPECT_TRUE(QFile::exists(c));
    // Failures keep plan order and show full paths as "path: message" under the plural heading. No
    // failures gives an empty text.
    EXPECT_EQ(RemovalFailureText(outcome),
              QStringLiteral("These files could not be moved to the trash and were left where they are:\r\n\r\n")
                  + b + QStringLiteral(": Permission denied\r\n") + c
                  + QStringLiteral(": the trash is on another volume"));
    EXPECT_TRUE(RemovalFailureText(RemovalOutcome{2, {}}).isEmpty());
}

TEST(FontRemovalStatus, SaysHowManyFilesWentToTheTrash)
{
    // Every count starts with a space, and only 1 takes "file"; 0 and 12 take "files".
    EXPECT_EQ(RemovalStatusText(0), QStringLiteral(" 0 files moved to the trash."));
    EXPECT_EQ(RemovalStatusText(1), QStringLiteral(" 1 file moved to the trash."));
    EXPECT_EQ(RemovalStatusText(12), QStringLiteral(" 12 files moved to the trash."));
}

} // namespace
} // namespace glyphor::test
