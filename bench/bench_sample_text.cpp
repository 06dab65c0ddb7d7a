// The sample-text box with texts of any length.
//
// BM_ShowText: a text given to the box (from text.txt, the dialog or the
// "Characters" setting) until it is laid out and painted; the argument is
// the text's length and whether it has blanks (1) or is one unbroken run
// (0). BM_TypeAtTheEnd: one key typed at the end of the box's largest text.
// No case may take more than a second: longer texts are cut to the box's
// limit and a long unbroken run wraps anywhere.
#include "preview/sample_text_box.h"
#include "preview/sample_text_limit.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

using namespace glyphor;

namespace {

QString sampleText(qsizetype length, bool blanks)
{
    QString text(length, QLatin1Char('a'));
    for (qsizetype i = 0; i < length; ++i)
        text[i] = blanks && i % 6 == 5 ? QLatin1Char(' ') : QChar(char16_t(u'a' + i % 26));
    return text;
}

SampleTextBox &shownBox()
{
    static SampleTextBox *box = [] {
        auto *made = new SampleTextBox;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(14.25);
        font.setItalic(true);
        font.setStyleStrategy(QFont::NoFontMerging);
        made->setFont(font);
        made->resize(335, 125);
        made->show();
        return made;
    }();
    return *box;
}

void BM_ShowText(benchmark::State &state)
{
    const QString text = sampleText(state.range(0), state.range(1) != 0);
    SampleTextBox &box = shownBox();
    for (auto _ : state) {
        box.SetText(text);
        box.repaint();
        QApplication::processEvents();
        state.PauseTiming();
        box.SetText(QString());
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowText)
    ->ArgsProduct({{1000, 65535, 320 * 1024, 5 * 1024 * 1024}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_TypeAtTheEnd(benchmark::State &state)
{
    SampleTextBox &box = shownBox();
    box.SetText(sampleText(SampleTextLimit - 1, state.range(0) != 0));
    box.moveCursor(QTextCursor::End);
    QApplication::processEvents();
    for (auto _ : state) {
        QTest::keyClick(&box, Qt::Key_X);
        box.repaint();
        state.PauseTiming();
        QTest::keyClick(&box, Qt::Key_Backspace);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TypeAtTheEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
