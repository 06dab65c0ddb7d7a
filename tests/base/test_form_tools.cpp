// The tools every form's handlers share: the busy pointer, the handler trap
// that reports in "Please Note", and the forms' font.
#include "base/form_tools.h"
#include "fake_dialogs.h"
#include "fake_font_system.h"
#include "platform/runtime_error.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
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

TEST(BusyPointer, TheArrowWithTheHourglassIsKeptByAnInnerStep)
{
    QWidget form;
    {
        BusyPointer outer(form, Qt::BusyCursor);
        EXPECT_EQ(form.cursor().shape(), Qt::BusyCursor);
        {
            BusyPointer inner(form);
            EXPECT_EQ(form.cursor().shape(), Qt::BusyCursor);
        }
        EXPECT_EQ(form.cursor().shape(), Qt::BusyCursor);
    }
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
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

TEST(KeepCaptionsWhole, ACutCaptionGrowsAwayFromItsAlignedSideWithinItsParent)
{
    QWidget form;
    form.setFixedSize(300, 100);
    const QString caption = QStringLiteral("Print only checked");
    auto *rightAligned = new QLabel(caption, &form);
    rightAligned->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rightAligned->setGeometry(150, 0, 20, 20);
    auto *leftAligned = new QLabel(caption, &form);
    leftAligned->setGeometry(10, 30, 20, 20);
    auto *nearTheEdge = new QCheckBox(caption, &form);
    nearTheEdge->setGeometry(250, 60, 20, 20);
    auto *wrapped = new QLabel(caption, &form);
    wrapped->setWordWrap(true);
    wrapped->setGeometry(10, 80, 20, 20);
    const int need = leftAligned->sizeHint().width();
    ASSERT_GT(need, 40);
    ASSERT_LT(need, 150);

    KeepCaptionsWhole(form);

    // The right edge stays where the design put it.
    EXPECT_EQ(rightAligned->geometry(), QRect(170 - need, 0, need, 20));
    EXPECT_EQ(leftAligned->geometry(), QRect(10, 30, need, 20));
    // No further than the form's edge, and the font no smaller than 7 points.
    EXPECT_EQ(nearTheEdge->geometry(), QRect(250, 60, 50, 20));
    EXPECT_DOUBLE_EQ(nearTheEdge->font().pointSizeF(), 7.0);
    // A wrapping label finds its room in more lines.
    EXPECT_EQ(wrapped->geometry(), QRect(10, 80, 20, 20));
}

TEST(KeepCaptionsWhole, ACaptionHeldByItsParentsEdgeGetsASmallerFontThatFits)
{
    QWidget form;
    QFont font = form.font();
    font.setPointSizeF(8.25);
    font.setBold(true);
    form.setFont(font);
    auto *option = new QCheckBox(QStringLiteral("Print only checked"), &form);
    const int need = option->sizeHint().width();
    // A few pixels short of the room it needs, at the form's edge.
    form.setFixedSize(need - 6, 40);
    option->setGeometry(0, 0, 40, 20);

    KeepCaptionsWhole(form);

    EXPECT_EQ(option->geometry(), QRect(0, 0, need - 6, 20));
    EXPECT_LT(option->font().pointSizeF(), 8.25);
    EXPECT_GE(option->font().pointSizeF(), 7.0);
    EXPECT_LE(option->sizeHint().width(), need - 6);
    // The form keeps its own font.
    EXPECT_DOUBLE_EQ(form.font().pointSizeF(), 8.25);
}

} // namespace
} // namespace glyphor::test
