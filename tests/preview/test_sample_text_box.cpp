/*
 * Tests the sample-text limit and the text box built on it. LimitedSampleText keeps at most 65535
 * UTF-16 units and never splits a surrogate pair. HasLongUnbrokenRun reports any run of more than
 * 1000 characters with no breaking character. SampleTextBox applies both on SetText, paste and
 * typing, and uses WrapAnywhere only while such a run exists. The last test checks that the
 * selection is cleared when the focus moves to another widget, but kept on a popup's focus-out.
 */
#include "preview/sample_text_box.h"
#include "preview/sample_text_limit.h"
#include "test_environment.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace glyphor::test {
namespace {

// Cycles a..z with no blank, so the result never contains a break, and equal lengths give equal
// strings; an expected value can therefore be built the same way, e.g. unbroken(65536) cut to the
// limit equals unbroken(65535).
QString unbroken(qsizetype length)
{
    QString text(length, QLatin1Char('a'));
    for (qsizetype i = 0; i < length; ++i)
        text[i] = QChar(char16_t(u'a' + i % 26));
    return text;
}

struct LimitCase
{
    // Becomes the test-name suffix through the lambda passed to INSTANTIATE_TEST_SUITE_P, so it
    // must be a valid identifier.
    const char *name;
    QString text;
    QString expected;
};

class LimitedSampleTextTest : public ::testing::TestWithParam<LimitCase>
{
};

TEST_P(LimitedSampleTextTest, KeepsTheFirstCharactersUpToTheLimit)
{
    EXPECT_EQ(LimitedSampleText(GetParam().text), GetParam().expected);
}

const QString Sentence = QStringLiteral("The quick brown fox jumped over the lazy dog.");
// U+1F600 lies outside the Basic Multilingual Plane, so it takes two UTF-16 units (a surrogate
// pair) in a QString.
const QString Emoji = QString::fromUtf8("\U0001F600");

// Pair cases: 65534 letters plus the emoji make 65536 units, and keeping 65535 would split the
// pair, so only the 65534 letters remain; with 65533 letters the pair ends exactly at unit 65535
// and stays, and only the "z" is cut.
INSTANTIATE_TEST_SUITE_P(
    Texts, LimitedSampleTextTest,
    ::testing::Values(
        LimitCase{"Short", "abc", "abc"},
        LimitCase{"Empty", "", ""},
        LimitCase{"ExactlyTheLimit", unbroken(65535), unbroken(65535)},
        LimitCase{"OneMore", unbroken(65536), unbroken(65535)},
        LimitCase{"OneMegabyte", unbroken(1 << 20), unbroken(65535)},
        LimitCase{"PairAcrossTheLimit", unbroken(65534) + Emoji, unbroken(65534)},
        LimitCase{"PairBeforeTheLimit", unbroken(65533) + Emoji + "z", unbroken(65533) + Emoji}),
    [](const auto &info) { return std::string(info.param.name); });

struct RunCase
{
    const char *name;
    QString text;
    bool longRun;
};

class UnbrokenRunTest : public ::testing::TestWithParam<RunCase>
{
};

TEST_P(UnbrokenRunTest, FindsRunsLongerThanTheWordWrapLimit)
{
    EXPECT_EQ(HasLongUnbrokenRun(GetParam().text), GetParam().longRun);
}

// 1000 is the boundary, since exactly 1000 is not long and 1001 is. Sixty 1000-runs separated by
// blanks stay short, so each run is checked on its own. Tab and line feed end a run, but U+00A0
// does not, so 600+1+600 counts as one run of 1201.
INSTANTIATE_TEST_SUITE_P(
    Texts, UnbrokenRunTest,
    ::testing::Values(
        RunCase{"Sentence", Sentence, false},
        RunCase{"RunAtTheLimit", unbroken(1000), false},
        RunCase{"RunOverTheLimit", unbroken(1001), true},
        RunCase{"ManyRunsAtTheLimit", (unbroken(1000) + " ").repeated(60), false},
        RunCase{"BrokenByTab", unbroken(600) + "\t" + unbroken(600), false},
        RunCase{"BrokenByLineBreak", unbroken(600) + "\n" + unbroken(600), false},
        RunCase{"NoBreakSpaceDoesNotBreak", unbroken(600) + QChar(0x00A0) + unbroken(600), true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SampleTextBox, SetTextKeepsTheLimitAndWrapsALongRunAnywhere)
{
    SampleTextBox box;
    // A megabyte of unbroken text is cut to 65535 units, which is still one long run, so wrapping
    // goes anywhere; the sentence set afterwards brings word-boundary wrapping back, so the mode
    // is recomputed on every SetText.
    box.SetText(unbroken(1 << 20));
    EXPECT_EQ(box.toPlainText(), unbroken(65535));
    EXPECT_EQ(box.wordWrapMode(), QTextOption::WrapAnywhere);

    box.SetText(Sentence);
    EXPECT_EQ(box.toPlainText(), Sentence);
    EXPECT_EQ(box.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

TEST(SampleTextBox, PasteInsertsWhatFits)
{
    SampleTextBox box;
    box.SetText("abc");
    box.moveCursor(QTextCursor::End);
    // The clipboard owns the data it is given.
    auto *data = new QMimeData;
    data->setText(unbroken(100000));
    QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    // After "abc" only 65535 - 3 = 65532 of the 100000 pasted letters fit, so the result starts
    // with the old "abc" followed by the pasted "abc..." and is exactly at the limit.
    box.paste();
    const QString text = box.toPlainText();
    EXPECT_EQ(text.size(), 65535);
    EXPECT_TRUE(text.startsWith("abcabc")) << "the old text stays, the paste is cut";
    EXPECT_EQ(box.wordWrapMode(), QTextOption::WrapAnywhere);
}

TEST(SampleTextBox, TypingAtTheLimitAddsNothingAndEditingBackRestoresWordWrap)
{
    SampleTextBox box;
    // Shown and exposed so that QTest key clicks reach the box as real key events.
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.SetText(unbroken(65535));
    box.moveCursor(QTextCursor::End);
    // At the limit typed characters are dropped; they do not push out the end of the text.
    QTest::keyClicks(&box, "xyz");
    EXPECT_EQ(box.toPlainText(), unbroken(65535));

    box.SetText(unbroken(1000));
    box.moveCursor(QTextCursor::End);
    EXPECT_EQ(box.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The extra "q" makes the run 1001 long, one past the threshold; Backspace brings it back to
    // 1000, so the wrap mode is re-evaluated after each edit.
    QTest::keyClicks(&box, "q");
    EXPECT_EQ(box.wordWrapMode(), QTextOption::WrapAnywhere) << "the run is now 1001 long";
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

// Pixels of the box drawn in a highlight colour of its palette.
int highlightedPixels(QWidget &box)
{
    const QImage image = box.grab().toImage();
    const QPalette palette = box.palette();
    const QRgb active = palette.color(QPalette::Active, QPalette::Highlight).rgb();
    const QRgb inactive = palette.color(QPalette::Inactive, QPalette::Highlight).rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Only exact matches of either the active or inactive highlight colour count, since
            // the box may paint with either depending on window activation.
            count += pixel == active || pixel == inactive ? 1 : 0;
        }
    return count;
}

TEST(SampleTextBox, ShowsNoSelectionOnceTheFocusMovesOn)
{
    QWidget window;
    auto *box = new SampleTextBox(&window);
    // Makes Tab move the focus to the line edit instead of inserting a tab into the text.
    box->setTabChangesFocus(true);
    box->setGeometry(0, 0, 300, 80);
    auto *next = new QLineEdit(&window);
    next->setGeometry(0, 90, 100, 24);
    box->SetText(QStringLiteral("The quick brown fox"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The window must be active for the focus changes below to take effect, so that hasFocus can
    // be asserted.
    QApplication::setActiveWindow(&window);
    box->setFocus();
    box->selectAll();
    ASSERT_GT(highlightedPixels(*box), 0) << "the selection shows while the box has the focus";

    QTest::keyClick(box, Qt::Key_Tab);

    ASSERT_TRUE(next->hasFocus());
    // The selection is cleared from the cursor, not just painted differently, and no highlight
    // pixels remain.
    EXPECT_FALSE(box->textCursor().hasSelection());
    EXPECT_EQ(highlightedPixels(*box), 0);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("The quick brown fox")) << "the text stays";

    // A menu opened over the box keeps what it may act on.
    box->setFocus();
    box->selectAll();
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    // Sent straight to the box rather than opening a real menu, so only the Qt::PopupFocusReason
    // decides that the selection is kept.
    QApplication::sendEvent(box, &popup);
    EXPECT_TRUE(box->textCursor().hasSelection());
}

} // namespace
} // namespace glyphor::test
