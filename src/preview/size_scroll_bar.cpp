#include "preview/size_scroll_bar.h"

#include "platform/runtime_error.h"

namespace glyphor {

SizeScrollBar::SizeScrollBar(QWidget *parent)
    : QScrollBar(Qt::Vertical, parent)
{
    // Qt's value grows downwards; the size is stored mirrored so that the top
    // end is 99 and the upper arrow enlarges.
    setRange(Max, Min);
    setSingleStep(1);
    setPageStep(1);
    setValue(Min + Max - 12);
    connect(this, &QScrollBar::valueChanged, this, &SizeScrollBar::Change);
}

void SizeScrollBar::SetSize(int size)
{
    if (size < Max || size > Min)
        throw RuntimeError(380);
    setValue(Min + Max - size);
}

} // namespace glyphor
