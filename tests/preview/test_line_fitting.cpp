// The measuring box and the preview's text box agree on the height of a line.
#include "base/twips.h"
#include "preview/measuring_box.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace glyphor;

// A box as high as the measure holds one line in the font without scrolling,
// for fonts with a line gap (Liberation) and without (DejaVu).
TEST(MeasuringBoxLines, OneMeasuredLineFitsTheTextBoxWithoutScrolling)
{
    for (const char *family : {"Liberation Sans", "Liberation Serif", "DejaVu Sans"}) {
        for (const int size : {12, 20, 36, 48, 61, 72}) {
            MeasuringBox box;
            box.SetFontName(QString::fromLatin1(family));
            box.SetFontItalic(false);
            box.SetFontSize(size);
            box.SetHeight(0);
            QPlainTextEdit shown;
            shown.setFont(box.Font());
            shown.setPlainText(QStringLiteral("Hg"));
            shown.resize(335, TwipsToPixels(box.Height(), 96));
            shown.show();
            QApplication::processEvents();
            EXPECT_EQ(shown.verticalScrollBar()->maximum(), 0) << family << ' ' << size << " pt";
        }
    }
}
