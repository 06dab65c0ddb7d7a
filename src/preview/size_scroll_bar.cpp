#include "preview/size_scroll_bar.h"

#include "base/screen_reader.h"
#include "platform/runtime_error.h"

#include <QAccessibleWidget>

#include <algorithm>

namespace glyphor {

namespace {

// The scroll bar as a screen reader sees it: its value is the point size,
// not the mirrored position.
class SizeScrollBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit SizeScrollBarAccessible(SizeScrollBar *bar)
        : QAccessibleWidget(bar, QAccessible::ScrollBar)
    {
    }

    SizeScrollBar *bar() const { return static_cast<SizeScrollBar *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::number(bar()->Size());
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return bar()->Size(); }
    void setCurrentValue(const QVariant &value) override
    {
        bar()->SetSize(std::clamp(value.toInt(), SizeScrollBar::Max, SizeScrollBar::Min));
    }
    QVariant maximumValue() const override { return SizeScrollBar::Min; }
    QVariant minimumValue() const override { return SizeScrollBar::Max; }
    QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface *sizeScrollBarFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(SizeScrollBar::staticMetaObject.className()) && object
        && object->isWidgetType())
        return new SizeScrollBarAccessible(static_cast<SizeScrollBar *>(object));
    return nullptr;
}

} // namespace

SizeScrollBar::SizeScrollBar(QWidget *parent)
    : QScrollBar(Qt::Vertical, parent)
{
    // Before the first change, which may make Qt's own reading of the bar.
    static const bool accessible = [] {
        QAccessible::installFactory(sizeScrollBarFactory);
        return true;
    }();
    (void)accessible;
    // Qt's value grows downwards; the size is stored mirrored so that the top
    // end is 99 and the upper arrow enlarges.
    setRange(Max, Min);
    setSingleStep(1);
    setPageStep(1);
    setValue(Min + Max - 12);
    connect(this, &QScrollBar::valueChanged, this, &SizeScrollBar::Change);
}

void SizeScrollBar::sliderChange(SliderChange change)
{
    QScrollBar::sliderChange(change);
    // The slider has announced its position; the size follows it, so the
    // last word is the size.
    if (change == SliderValueChange) {
        QAccessibleValueChangeEvent event(this, Size());
        Announce(event);
    }
}

void SizeScrollBar::SetSize(int size)
{
    if (size < Max || size > Min)
        throw RuntimeError(380);
    setValue(Min + Max - size);
}

} // namespace glyphor
