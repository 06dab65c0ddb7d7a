#pragma once

#include <QScrollBar>

namespace glyphor {

// The preview's size scroll bar: its top end is the largest point size and
// its bottom end the smallest, so the upper arrow makes the size larger.
// Size() is the point size; QScrollBar's value() runs the other way and is
// only the widget's position. Assistive technology reads and sets the size.
class SizeScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit SizeScrollBar(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(SizeScrollBar)

    // The ends as the size box knows them: Min at the top, Max at the bottom.
    static constexpr int Min = 99;
    static constexpr int Max = 1;

    int Size() const { return Min + Max - value(); }
    // Raises RuntimeError 380 (invalid property value) outside 1 to 99.
    void SetSize(int size);

Q_SIGNALS:
    // The size changed, by the user or by code.
    void Change();

protected:
    void sliderChange(SliderChange change) override;
};

} // namespace glyphor
