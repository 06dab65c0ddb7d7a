// The tools every form's handlers share: the busy pointer, the handler trap
// that reports in "Please Note", and the forms' font.
#include "base/form_tools.h"
#include "fake_dialogs.h"
#include "fake_font_system.h"
#include "platform/runtime_error.h"

#include <QFont>
#include <QWidget>

#include <gtest/gtest.h>

#include <new>

namespace glyphor::test {
namespace {

bool busy(const QWidget &form)
{
    return form.testAttribute(Qt::WA_SetCursor) && form.cursor().shape() == Qt::WaitCursor;
}

TEST(BusyPointer, ShowsForTheStepAndAnInnerStepKeepsTheOuterOne)
{
    QWidget form;
    {
        BusyPointer outer(form);
        EXPECT_TRUE(busy(form));
        {
            BusyPointer inner(form);
            EXPECT_TRUE(busy(form));
        }
        EXPECT_TRUE(busy(form));
    }
    EXPECT_FALSE(busy(form));
}

TEST(RunHandler, ReportsATrappedErrorWithThePointerBackFirst)
{
    QWidget form;
    FakeDialogs dialogs;
    bool busyWhileShown = true;
    dialogs.onShow = [&](const FakeDialogs::Shown &) { busyWhileShown = busy(form); };
    BusyPointer outer(form);

    const bool ran = RunHandler(form, dialogs, [&] {
        BusyPointer step(form);
        throw RuntimeError(Err::FileNotFound);
    });

    EXPECT_FALSE(ran);
    ASSERT_EQ(dialogs.messages(QStringLiteral("Please Note")).size(), 1u);
    EXPECT_EQ(dialogs.messages(QStringLiteral("Please Note"))[0].prompt,
              QStringLiteral("File not found"));
    EXPECT_FALSE(busyWhileShown);
}

TEST(RunHandler, WorkThatEndsWellShowsNothing)
{
    QWidget form;
    FakeDialogs dialogs;
    bool done = false;
    EXPECT_TRUE(RunHandler(form, dialogs, [&] { done = true; }));
    EXPECT_TRUE(done);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(RunHandler, OwnAnswerGetsTheErrorInsteadOfTheBoxAndMemoryCountsAsError7)
{
    QWidget form;
    form.setCursor(Qt::WaitCursor);
    int number = 0;
    const bool ran = RunHandler(form, [] { throw std::bad_alloc(); },
                                [&](const RuntimeError &error) {
                                    number = error.number();
                                    EXPECT_FALSE(busy(form));
                                });
    EXPECT_FALSE(ran);
    EXPECT_EQ(number, 7);
}

TEST(FormFont, IsTheDesignFontAtEightAndAQuarterPointsBold)
{
    FakeFontSystem fonts{nullptr};
    const QFont font = FormFont(fonts);
    EXPECT_EQ(font.family(), QStringLiteral("MS Sans Serif"));
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
    EXPECT_TRUE(font.bold());
}

} // namespace
} // namespace glyphor::test
