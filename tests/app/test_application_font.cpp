// The application's font kept in an installed family, however it is set.
#include "app/application_font.h"
#include "platform/font_system.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

#include <gtest/gtest.h>

#include <memory>

using namespace glyphor;

namespace {

class ApplicationFont : public ::testing::Test
{
protected:
    void SetUp() override { m_saved = QApplication::font(); }
    void TearDown() override { QApplication::setFont(m_saved); }

    static void setFont(const QString &family, int points)
    {
        QFont font(family);
        font.setPointSize(points);
        QApplication::setFont(font);
    }

    std::unique_ptr<FontSystem> m_fonts = makeLinuxFontSystem();
    QFont m_saved;
};

// A generic name is replaced by the family fontconfig gives for it, both
// when the keeper starts and when a platform theme sets it afterwards; the
// size stays.
TEST_F(ApplicationFont, AGenericFamilyIsReplacedByTheInstalledOneItStandsFor)
{
    struct Case
    {
        const char *family;
        int points;
    };
    setFont(QStringLiteral("Sans Serif"), 9);
    const ApplicationFontKeeper keeper(*m_fonts);
    const QStringList installed = QFontDatabase::families();
    for (const Case &c : {Case{"Sans Serif", 9}, Case{"Serif", 11}, Case{"monospace", 13}}) {
        const QString asked = QString::fromLatin1(c.family);
        if (asked != QLatin1String("Sans Serif")) // the first was set before the keeper
            setFont(asked, c.points);
        const QFont font = QApplication::font();
        EXPECT_EQ(font.family(), m_fonts->ResolveFamily(asked)) << c.family;
        EXPECT_NE(font.family(), asked);
        EXPECT_TRUE(installed.contains(font.family())) << font.family().toStdString();
        EXPECT_EQ(font.pointSize(), c.points);
    }
}

TEST_F(ApplicationFont, AnInstalledFamilyIsLeftAsItIs)
{
    const ApplicationFontKeeper keeper(*m_fonts);
    setFont(QStringLiteral("DejaVu Serif"), 10);
    EXPECT_EQ(QApplication::font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(QApplication::font().pointSize(), 10);
}

TEST_F(ApplicationFont, NothingIsReplacedOnceTheKeeperIsGone)
{
    {
        const ApplicationFontKeeper keeper(*m_fonts);
    }
    setFont(QStringLiteral("Sans Serif"), 9);
    EXPECT_EQ(QApplication::font().family(), QStringLiteral("Sans Serif"));
}

} // namespace
