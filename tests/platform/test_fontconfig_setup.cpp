// The tests' own fontconfig set-up (test_environment.h): the names the forms
// and sheets ask for reach the Liberation and DejaVu faces, and no font of
// the machine outside the test's folders is seen.
#include "test_environment.h"

#include <QFont>
#include <QFontInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace glyphor::test {
namespace {

struct AliasCase
{
    const char *name;
    QString asked;
    QString expected;
};

class FontconfigSetUp : public ::testing::TestWithParam<AliasCase>
{
};

TEST_P(FontconfigSetUp, SendsTheNameToItsStandIn)
{
    EXPECT_EQ(fontconfigMatch(GetParam().asked), GetParam().expected);
    // Qt in the test process resolves the name the same way.
    EXPECT_EQ(QFontInfo(QFont(GetParam().asked)).family(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FontconfigSetUp,
    ::testing::Values(AliasCase{"Arial", QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
                      AliasCase{"MsSansSerif", QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")},
                      AliasCase{"CourierNew", QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")},
                      AliasCase{"TimesNewRoman", QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
                      AliasCase{"SansSerif", QStringLiteral("sans-serif"), QStringLiteral("DejaVu Sans")},
                      AliasCase{"Serif", QStringLiteral("serif"), QStringLiteral("DejaVu Serif")},
                      AliasCase{"Monospace", QStringLiteral("monospace"), QStringLiteral("DejaVu Sans Mono")},
                      AliasCase{"UnknownName", QStringLiteral("No Such Family"), QStringLiteral("DejaVu Sans")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FontconfigSetUpFiles, ListsOnlyTheTestsFontFolders)
{
    QProcess process;
    process.start(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("file")});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QStringList files = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_GT(files.size(), 10);
    for (const QString &file : files)
        EXPECT_TRUE(file.startsWith(DejaVuDir) || file.startsWith(LiberationDir)
                    || file.startsWith(TestEnvironment::instance().userFontDir()))
            << file.toStdString();
}

} // namespace
} // namespace glyphor::test
