// The tools every form's handlers share: the busy pointer, the handler trap
// that reports in "Please Note", and the forms' font.
#include "base/form_tools.h"
#include "fake_dialogs.h"
#include "fake_font_system.h"
#include "platform/runtime_error.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFont>
#include <QGroupBox>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <new>
#include <vector>

namespace glyphor::test {
namespace {

// True only while a wait cursor is set on the form itself. Qt clears WA_SetCursor again when the
// cursor is unset, so a form with no cursor of its own is not busy.
bool busy(const QWidget &form)
{
    return form.testAttribute(Qt::WA_SetCursor) && form.cursor().shape() == Qt::WaitCursor;
}

TEST(BusyPointer, ShowsForTheStepAndAnInnerStepKeepsTheOuterOne)
{
    QWidget form;
    {
        // BusyPointer sets the wait cursor when constructed. The inner one must not undo it when
        // it ends; only the end of the outer one restores the form.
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
        // Given Qt::BusyCursor, the outer step's shape wins over the inner step's default wait
        // cursor, and the form returns to the arrow afterwards.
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
    // Records whether the form still shows the busy pointer at the moment the report appears.
    dialogs.onShow = [&](const FakeDialogs::Shown &) { busyWhileShown = busy(form); };
    BusyPointer outer(form);

    // Both the outer BusyPointer and the one inside the work are alive when the error is thrown.
    // The pointer must already be off when the box is shown, so RunHandler clears it before
    // reporting, even though the outer step is still in scope.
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
    // This overload passes the trapped error to the given handler instead of showing a dialog. A
    // std::bad_alloc arrives as RuntimeError number 7, and the wait cursor set directly on the
    // form is already cleared when the handler runs.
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
    // The font system is given nullptr, and FormFont still returns bold "MS Sans Serif" at 8.25
    // points.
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
    auto *nearTheLeftEdge = new QLabel(caption, &form);
    nearTheLeftEdge->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    nearTheLeftEdge->setGeometry(20, 30, 20, 20);
    auto *leftAligned = new QLabel(caption, &form);
    leftAligned->setGeometry(10, 30, 20, 20);
    auto *nearTheEdge = new QCheckBox(caption, &form);
    nearTheEdge->setGeometry(250, 60, 20, 20);
    auto *wrapped = new QLabel(caption, &form);
    wrapped->setWordWrap(true);
    wrapped->setGeometry(10, 80, 20, 20);
    // need is the caption's full width. Keeping it between 40 and 150 pixels makes each 20-pixel
    // control too narrow, yet lets the right-aligned label grow left to 170 - need without
    // reaching the form's edge.
    const int need = leftAligned->sizeHint().width();
    ASSERT_GT(need, 40);
    ASSERT_LT(need, 150);

    KeepCaptionsWhole(form);

    // The right edge stays where the design put it.
    EXPECT_EQ(rightAligned->geometry(), QRect(170 - need, 0, need, 20));
    EXPECT_EQ(leftAligned->geometry(), QRect(10, 30, need, 20));
    // No nearer the form's edge than 4 pixels (60 twips), and the font no
    // smaller than 7 points.
    EXPECT_EQ(nearTheEdge->geometry(), QRect(250, 60, 46, 20));
    EXPECT_DOUBLE_EQ(nearTheEdge->font().pointSizeF(), 7.0);
    EXPECT_EQ(nearTheLeftEdge->geometry(), QRect(4, 30, 36, 20));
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
    // need is measured in the form's bold 8.25-point font, before the form is narrowed to need -
    // 2.
    const int need = option->sizeHint().width();
    // A few pixels short of the room it needs, 4 pixels from the form's edge.
    form.setFixedSize(need - 2, 40);
    option->setGeometry(0, 0, 40, 20);

    KeepCaptionsWhole(form);

    // The right edge may reach only need - 6, 4 pixels inside the form. Only a smaller font, kept
    // at 7 points or more, lets the caption fit that width.
    EXPECT_EQ(option->geometry(), QRect(0, 0, need - 6, 20));
    EXPECT_LT(option->font().pointSizeF(), 8.25);
    EXPECT_GE(option->font().pointSizeF(), 7.0);
    EXPECT_LE(option->sizeHint().width(), need - 6);
    // The form keeps its own font.
    EXPECT_DOUBLE_EQ(form.font().pointSizeF(), 8.25);
}

TEST(KeepCaptionsWhole, AnOptionOnAFramesTitleMovesDownIntoTheFrame)
{
    QWidget form;
    form.setFixedSize(300, 120);
    auto *frame = new QGroupBox(QStringLiteral("&Select which fonts to print"), &form);
    frame->setGeometry(6, 6, 280, 60);
    auto *option = new QRadioButton(QStringLiteral("Print all listed"), frame);
    option->setGeometry(20, 2, 150, 15);
    auto *lower = new QRadioButton(QStringLiteral("Print only checked"), frame);
    lower->setGeometry(20, 40, 150, 15);
    // The group box's contents start below its title, so an option placed at y 2 would sit on the
    // title.
    const int top = frame->contentsRect().top();
    ASSERT_GT(top, 2) << "the style draws the title inside the frame's top";

    KeepCaptionsWhole(form);

    // Only the option above the contents top moves, down to exactly that top; the lower option
    // keeps its place.
    EXPECT_EQ(option->geometry(), QRect(20, top, 150, 15));
    EXPECT_EQ(lower->geometry(), QRect(20, 40, 150, 15));
}

TEST(SetUpDialog, GivesAFixedFrameWithOrWithoutTheCloseBox)
{
    QDialog withBox;
    SetUpDialog(withBox, DialogPlace::AboveOwner);
    QDialog withoutBox;
    SetUpDialog(withoutBox, DialogPlace::AboveOwner, false);
    // Both dialogs get a fixed-size dialog frame with a title and no minimise or maximise button.
    // Passing false as the third argument drops the close button and the system menu.
    for (QDialog *dialog : {&withBox, &withoutBox}) {
        const Qt::WindowFlags flags = dialog->windowFlags();
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_TRUE(flags & Qt::MSWindowsFixedSizeDialogHint);
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    }
    EXPECT_TRUE(withBox.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(withBox.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(withoutBox.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(withoutBox.windowFlags() & Qt::WindowSystemMenuHint);
}

TEST(SetUpDialog, PlacesTheDialogOnceWhenItIsFirstShown)
{
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    const QRect screen = owner.screen()->geometry();
    struct Case
    {
        DialogPlace place;
        QRect outer;
        double above;
    };
    for (const Case &c : {Case{DialogPlace::AboveOwner, owner.frameGeometry(), 0.85},
                          Case{DialogPlace::AboveScreen, screen, 0.85},
                          Case{DialogPlace::ScreenCentre, screen, 1.0}}) {
        SCOPED_TRACE(int(c.place));
        QDialog dialog(&owner);
        dialog.setFixedSize(200, 100);
        // SetUpDialog is called before show; the placement uses the dialog's frame size, window
        // decoration included, once it is first shown.
        SetUpDialog(dialog, c.place);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QSize size = dialog.frameGeometry().size();
        // The dialog is centred horizontally on the outer rectangle. Vertically the free space is
        // scaled by above before halving: with 0.85, a dialog whose frame is 100 pixels shorter
        // than the outer sits 42 pixels down instead of 50, while ScreenCentre's 1.0 centres it
        // exactly.
        const QPoint expected(c.outer.left() + (c.outer.width() - size.width()) / 2,
                              c.outer.top() + int((c.outer.height() - size.height()) * c.above / 2));
        EXPECT_EQ(dialog.frameGeometry().topLeft(), expected);

        // Moved by the user, hidden and shown again, it stays where it was put.
        dialog.move(expected + QPoint(37, 23));
        const QPoint moved = dialog.pos();
        dialog.hide();
        dialog.show();
        EXPECT_EQ(dialog.pos(), moved);
    }
}

// A dialog with a text box and three buttons, the first the default.
struct ButtonDialog
{
    // With autoDefault off, a button does not become the default merely by gaining focus, so the
    // key checks show what SetUpDialog adds. Each spy counts one button's clicked signals.
    ButtonDialog()
    {
        box = new QLineEdit(&dialog);
        for (QPushButton *&button : buttons) {
            button = new QPushButton(QStringLiteral("Button"), &dialog);
            button->setAutoDefault(false);
            spies.push_back(std::make_unique<QSignalSpy>(button, &QPushButton::clicked));
        }
        buttons[0]->setDefault(true);
        SetUpDialog(dialog, DialogPlace::ScreenCentre);
        dialog.show();
        // Activating the dialog lets the key clicks below reach its focused widgets.
        QApplication::setActiveWindow(&dialog);
    }
    std::vector<int> clicks() const
    {
        std::vector<int> counts;
        for (const auto &spy : spies)
            counts.push_back(int(spy->count()));
        return counts;
    }

    QDialog dialog;
    QLineEdit *box = nullptr;
    std::array<QPushButton *, 3> buttons{};
    std::vector<std::unique_ptr<QSignalSpy>> spies;
};

TEST(SetUpDialog, EnterPressesTheFocusedButtonAndElseTheDefaultOne)
{
    ButtonDialog d;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d.dialog));
    d.buttons[2]->setFocus();
    // Return on a focused button clicks that button rather than the default one; keypad Enter with
    // KeypadModifier does the same.
    QTest::keyClick(d.buttons[2], Qt::Key_Return);
    EXPECT_EQ(d.clicks(), (std::vector<int>{0, 0, 1}));
    d.buttons[1]->setFocus();
    QTest::keyClick(d.buttons[1], Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(d.clicks(), (std::vector<int>{0, 1, 1}));

    // No button has the focus: the default button takes Enter.
    d.box->setFocus();
    // With the line edit focused, Return goes to button 0, the default.
    QTest::keyClick(d.box, Qt::Key_Return);
    EXPECT_EQ(d.clicks(), (std::vector<int>{1, 1, 1}));

    // Enter with a modifier is not the button's.
    d.buttons[2]->setFocus();
    QTest::keyClick(d.buttons[2], Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(d.clicks()[2], 1);
}

} // namespace
} // namespace glyphor::test
