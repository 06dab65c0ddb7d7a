/*
 * Draws each compare row: the font's name in the view's own font, above a sample of the text in
 * that font, and works out each row's height. Without wrapping, every row is one line of the
 * window's font at the model's point size. With wrapping, a row is first measured in its known
 * face or in the window's font. When it is painted, it is measured again in its own face; that
 * height is kept in m_heights by font index, and a queued sizeHintChanged makes the view lay the
 * row out again. Changing the text or the wrap forgets those heights.
 */
#include "compare/compare_row_delegate.h"

#include "compare/compare_model.h"

#include <QApplication>
#include <QFontMetrics>
#include <QListView>
#include <QPainter>
#include <QStyle>

#include <climits>
#include <cmath>

namespace glyphor {

namespace {

// Used above and below the row's content and between the name and the sample, so sizeHint adds it
// three times.
constexpr int Margin = 4;

} // namespace

CompareRowDelegate::CompareRowDelegate(CompareModel &model, QListView &view)
    : QStyledItemDelegate(&view)
    , m_model(model)
    , m_view(view)
{
}

void CompareRowDelegate::SetSampleText(const QString &text)
{
    m_text = text;
    ForgetHeights();
}

void CompareRowDelegate::SetWrap(bool wrap)
{
    m_wrap = wrap;
    ForgetHeights();
}

void CompareRowDelegate::ForgetHeights()
{
    m_heights.clear();
}

QString CompareRowDelegate::shownText() const
{
    if (m_wrap)
        return m_text;
    QString line = m_text;
    // Without wrapping, line breaks and tabs become spaces so the sample stays on one line: "a\nb"
    // is drawn as "a b".
    line.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\t', u' ');
    return line;
}

int CompareRowDelegate::nameHeight(const QStyleOptionViewItem &option) const
{
    return option.fontMetrics.height();
}

int CompareRowDelegate::sampleWidth() const
{
    // At least 1, so a tiny viewport never gives a zero or negative width for wrapping.
    return std::max(1, m_view.viewport()->width() - 2 * Margin);
}

int CompareRowDelegate::sampleHeight(const QFont &font) const
{
    const QFontMetrics metrics(font);
    if (!m_wrap || m_text.isEmpty()) {
        // One line as tall as the window's own font needs at the size, with
        // room for the taller ascenders and descenders of other scripts.
        QFont window = m_view.font();
        window.setPointSize(m_model.PointSize());
        // Example: a font 20 pixels high and a window font 16 high give ceil(20 × 1.25) = 25.
        return int(std::ceil(std::max(metrics.height(), QFontMetrics(window).height()) * 1.25));
    }
    // INT_MAX leaves only the width to limit the text, so the height is that of all the wrapped
    // lines.
    return metrics.boundingRect(QRect(0, 0, sampleWidth(), INT_MAX), Qt::TextWordWrap, shownText())
        .height();
}

QSize CompareRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    int sample = 0;
    if (m_wrap) {
        const int which = index.data(CompareModel::IndexRole).toInt();
        if (const auto known = m_heights.constFind(which); known != m_heights.constEnd()) {
            sample = *known;
        } else {
            // Measured in the window's font until the row is drawn in its
            // own face: laying out every row must not add every face.
            QFont font = m_view.font();
            font.setPointSize(m_model.PointSize());
            // KnownFont answers only for a face already known and usable; otherwise the window's
            // font at the model's size stands in.
            sample = sampleHeight(m_model.KnownFont(index.row()).value_or(font));
        }
    } else {
        // Without wrapping, every row has the same height, taken from the window's font alone, so
        // layout needs no face.
        QFont font = m_view.font();
        font.setPointSize(m_model.PointSize());
        sample = sampleHeight(font);
    }
    // Name line, sample and three margins, across the viewport's full width.
    return QSize(m_view.viewport()->width(), nameHeight(option) + sample + 3 * Margin);
}

void CompareRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // With the text cleared, the style draws only the background and the selection; the name is
    // drawn below at its own place.
    item.text.clear();
    QStyle *style = item.widget ? item.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, item.widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const QColor ink = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);

    painter->save();
    painter->setPen(ink);
    const QRect inner = option.rect.adjusted(Margin, Margin, -Margin, -Margin);
    const QRect nameRect(inner.left(), inner.top(), inner.width(), nameHeight(option));
    painter->setFont(option.font);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                    Qt::ElideRight, nameRect.width()));

    // The sample starts one margin below the name and ends at the inner bottom edge.
    const QRect sampleRect(inner.left(), nameRect.bottom() + 1 + Margin, inner.width(),
                           inner.bottom() - nameRect.bottom() - Margin);
    // The clip keeps a sample taller than its space from drawing over the next row.
    painter->setClipRect(sampleRect.intersected(option.rect));
    // HeldFont sets nothing up, so painting never adds a face itself.
    const std::optional<QFont> held = m_model.HeldFont(index.row());
    if (!held) {
        // Setting up a font can take a while with many installed; the row
        // is drawn again once it is ready.
        if (m_missing)
            m_missing();
    } else if (!index.data(CompareModel::UsableRole).toBool()) {
        // A file that is no usable font shows a message in the disabled text colour instead of a
        // sample.
        painter->setPen(option.palette.color(QPalette::Disabled, QPalette::Text));
        painter->drawText(sampleRect, Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral("This font cannot be displayed."));
    } else {
        const QFont &font = *held;
        painter->setFont(font);
        const QString text = shownText();
        if (m_wrap) {
            painter->drawText(sampleRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
            // Measured now in the row's own face: the row takes the height it
            // needs from the next layout on.
            const int which = index.data(CompareModel::IndexRole).toInt();
            // Measured once per font index until ForgetHeights; only a height that differs from
            // the space drawn asks for a new layout.
            if (!m_heights.contains(which)) {
                const int needed = sampleHeight(font);
                m_heights.insert(which, needed);
                if (needed != sampleRect.height()) {
                    // The signal is queued, so it fires after painting is done; the persistent
                    // index drops it when the row has gone in the meantime.
                    auto *self = const_cast<CompareRowDelegate *>(this);
                    QMetaObject::invokeMethod(
                        self,
                        [self, index = QPersistentModelIndex(index)] {
                            if (index.isValid())
                                Q_EMIT self->sizeHintChanged(index);
                        },
                        Qt::QueuedConnection);
                }
            }
        } else {
            painter->drawText(sampleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        }
    }
    painter->restore();

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies only the base QStyleOption part, so the focus frame takes the row's rectangle,
        // state and palette.
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, item.widget);
    }
}

} // namespace glyphor
