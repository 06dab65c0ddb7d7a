// What "Remove from my fonts" plans, asks and does, over files in
// temporary folders: only files in the user's font folder go, and only to
// the trash.
#include "remove/font_removal.h"

#include "fake_font_info_source.h"
#include "platform/font_info.h"
#include "platform/runtime_error.h"
#include "platform/trash.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace glyphor::test {
namespace {

class FontRemoval : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("fonts/sub"));
        QDir(m_dir.path()).mkpath(QStringLiteral("system"));
    }
    QString fontDir() const { return m_dir.path() + QStringLiteral("/fonts/"); }
    QString user(const QString &name) const { return fontDir() + name; }
    QString system(const QString &name) const { return m_dir.path() + QStringLiteral("/system/") + name; }

    QTemporaryDir m_dir;
};

QStringList pathsOf(const RemovalPlan &plan)
{
    QStringList paths;
    for (const RemovalFile &file : plan.files)
        paths << file.typeface + QStringLiteral(": ") + file.path;
    return paths;
}

TEST_F(FontRemoval, TypefacesGiveTheirFilesInTheUsersFontFolderOnly)
{
    const std::vector<InstalledFace> installed = {
        {user(QStringLiteral("Mine-Bold.ttf")), 0, QStringLiteral("Mine"), QStringLiteral("Bold")},
        {user(QStringLiteral("sub/Mine.ttf")), 0, QStringLiteral("MINE"), QStringLiteral("Regular")},
        {system(QStringLiteral("Sys.ttf")), 0, QStringLiteral("Sys"), QStringLiteral("Regular")},
        {user(QStringLiteral("Mixed.ttf")), 0, QStringLiteral("Mixed"), QStringLiteral("Regular")},
        {system(QStringLiteral("Mixed-Bold.ttf")), 0, QStringLiteral("Mixed"), QStringLiteral("Bold")},
        {user(QStringLiteral("Pair.ttc")), 0, QStringLiteral("Left"), QStringLiteral("Regular")},
        {user(QStringLiteral("Pair.ttc")), 1, QStringLiteral("Right"), QStringLiteral("Regular")},
    };
    const RemovalPlan plan = PlanTypefaceRemoval(
        installed, {QStringLiteral("mine"), QStringLiteral("Sys"), QStringLiteral("Mixed"), QStringLiteral("Left"),
                    QStringLiteral("Right"), QStringLiteral("Gone")},
        fontDir());
    EXPECT_EQ(pathsOf(plan), QStringList({
                                 QStringLiteral("mine: ") + user(QStringLiteral("Mine-Bold.ttf")),
                                 QStringLiteral("mine: ") + user(QStringLiteral("sub/Mine.ttf")),
                                 QStringLiteral("Mixed: ") + user(QStringLiteral("Mixed.ttf")),
                                 QStringLiteral("Left: ") + user(QStringLiteral("Pair.ttc")),
                             }));
    EXPECT_EQ(plan.notRemovable, QStringList({QStringLiteral("Sys"), QStringLiteral("Gone")}));
    EXPECT_EQ(plan.partlyRemovable, QStringList({QStringLiteral("Mixed")}));

    EXPECT_TRUE(AnyTypefaceRemovable(installed, {QStringLiteral("Sys"), QStringLiteral("MIXED")}, fontDir()));
    EXPECT_FALSE(AnyTypefaceRemovable(installed, {QStringLiteral("Sys"), QStringLiteral("Gone")}, fontDir()));
    EXPECT_FALSE(AnyTypefaceRemovable(installed, {}, fontDir()));
}

TEST_F(FontRemoval, CheckedFilesOutsideTheFontFolderAreNotRemovable)
{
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
    EXPECT_EQ(RemovalConfirmationText(plan, fontDir()),
              QStringLiteral("These 2 font files of your font folder will be moved to the trash:\r\n"
                             "\r\nMine - Mine.ttf\r\nMine - sub/Mine-Bold.ttf"
                             "\r\n\r\nFiles of these typefaces outside your font folder stay: Mixed"
                             "\r\n\r\nNot removable (system fonts, outside your font folder): DejaVu Sans"
                             "\r\n\r\nMove them to the trash?"));

    RemovalPlan many;
    for (int i = 0; i < 25; ++i)
        many.files.push_back({QStringLiteral("F%1").arg(i), user(QStringLiteral("f%1.ttf").arg(i))});
    const QString text = RemovalConfirmationText(many, fontDir(), 20);
    EXPECT_TRUE(text.startsWith(QStringLiteral("These 25 font files")));
    EXPECT_TRUE(text.contains(QStringLiteral("F19 - f19.ttf\r\n... and 5 more\r\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("F20")));

    RemovalPlan one;
    one.files = {{QStringLiteral("Mine"), user(QStringLiteral("Mine.ttf"))}};
    EXPECT_TRUE(RemovalConfirmationText(one, fontDir())
                    .startsWith(QStringLiteral("This font file of your font folder will be moved to the trash:")));
}

// Refuses the paths it is told to; moves the others to a real trash.
class PartlyFailingTrash : public Trash
{
public:
    explicit PartlyFailingTrash(const QString &folder) : m_real(makeFreedesktopTrash(folder)) {}
    QString MoveToTrash(const QString &path) override
    {
        if (refuse.contains(path))
            throw RuntimeError(refuse.value(path));
        return m_real->MoveToTrash(path);
    }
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
    trash.refuse = {{b, Err::PermissionDenied}, {c, 74}};
    RemovalPlan plan;
    plan.files = {{QStringLiteral("A"), a}, {QStringLiteral("B"), b}, {QStringLiteral("C"), c}};

    const RemovalOutcome outcome = MovePlannedFilesToTrash(trash, plan);
    EXPECT_EQ(outcome.moved, 1);
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(m_dir.path() + QStringLiteral("/Trash/files/a.ttf")));
    EXPECT_TRUE(QFile::exists(b));
    EXPECT_TRUE(QFile::exists(c));
    EXPECT_EQ(RemovalFailureText(outcome),
              QStringLiteral("These files could not be moved to the trash and were left where they are:\r\n\r\n")
                  + b + QStringLiteral(": Permission denied\r\n") + c
                  + QStringLiteral(": the trash is on another volume"));
    EXPECT_TRUE(RemovalFailureText(RemovalOutcome{2, {}}).isEmpty());
}

TEST(FontRemovalStatus, SaysHowManyFilesWentToTheTrash)
{
    EXPECT_EQ(RemovalStatusText(0), QStringLiteral(" 0 files moved to the trash."));
    EXPECT_EQ(RemovalStatusText(1), QStringLiteral(" 1 file moved to the trash."));
    EXPECT_EQ(RemovalStatusText(12), QStringLiteral(" 12 files moved to the trash."));
}

} // namespace
} // namespace glyphor::test
