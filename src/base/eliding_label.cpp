/*
 * Shows one line of plain text, shortened in the middle when it does not fit, and shows the whole
 * text as a tooltip only then. paintEvent and ShownText share textRect, which places the text as
 * QLabel would, so the ellipsis fits the space QLabel itself would use. StatusLine installs, once,
 * an accessibility factory so a screen reader gets the whole message as a status bar.
 */
#include "base/eliding_label.h"

#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace glyphor {

namespace {

class StatusLineAccessible : public QAccessibleWidget
{
public:
    explicit StatusLineAccessible(StatusLine *line)
        : QAccessibleWidget(line, QAccessible::StatusBar)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // The whole message, not the elided one the label shows.
        if (t == QAccessible::Name || t == QAccessible::Value)
            return static_cast<const QLabel *>(widget())->text().trimmed();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *statusLineFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(StatusLine::staticMetaObject.className()) && object && object->isWidgetType())
        return new StatusLineAccessible(static_cast<StatusLine *>(object));
    return nullptr;
}

} // namespace

StatusLine::StatusLine(QWidget *parent)
    : ElidingLabel(parent)
{
    static const bool accessible = [] {
        QAccessible::installFactory(statusLineFactory);
        return true;
    }();
    (void)accessible;
}

ElidingLabel::ElidingLabel(QWidget *parent)
    : QuietLabel(parent)
{
    // Plain text on one line: elidedText measures the characters as they are drawn, which markup
    // or wrapping would not match.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QRect ElidingLabel::textRect() const
{
    // As the label lays out its text: inside the margin, indented on its
    // aligned side (by half an "x" in a frame when no indent is set).
    QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int indented = indent();
    // A negative indent in a frame means half an "x": with an 8-pixel "x" and no margin, the text
    // moves in by 4 pixels.
    if (indented < 0 && frameWidth() > 0)
        indented = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    if (indented > 0) {
        // visualAlignment swaps left and right in a right-to-left layout.
        const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + indented);
        if (align & Qt::AlignRight)
            room.setRight(room.right() - indented);
    }
    return room;
}

QString ElidingLabel::ShownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, textRect().width());
}

QSize ElidingLabel::minimumSizeHint() const
{
    // A minimum width of 0 lets layouts shrink the label to any width, since the text is shortened
    // to fit.
    return QSize(0, QLabel::minimumSizeHint().height());
}

bool ElidingLabel::event(QEvent *event)
{
    // Only when no tooltip was set. Returning true keeps QLabel from showing one, and hideText
    // removes a stale tip once the text fits.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (Elided())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void ElidingLabel::paintEvent(QPaintEvent *event)
{
    if (!Elided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, textRect(), int(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), ShownText(), foregroundRole());
}

} // namespace glyphor
