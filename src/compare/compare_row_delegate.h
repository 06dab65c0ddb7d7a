#pragma once

#include <QHash>
#include <QStyledItemDelegate>

#include <functional>

class QListView;

namespace glyphor {

class CompareModel;

// Draws a compare row: the font's name in the window's own font over the
// sample text in the row's face, on one line or wrapped to the view's
// width. Only the rows in view are drawn, and only they add faces.
class CompareRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    CompareRowDelegate(CompareModel &model, QListView &view);

    void SetSampleText(const QString &text);
    void SetWrap(bool wrap);
    bool Wrap() const { return m_wrap; }
    // The heights measured are forgotten (the size or the width changed).
    void ForgetHeights();
    // Called when a row was drawn before its font was set up: its sample
    // is left out until then.
    void SetWhenFontMissing(std::function<void()> missing) { m_missing = std::move(missing); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int nameHeight(const QStyleOptionViewItem &option) const;
    int sampleWidth() const;
    // The height the sample needs in font, wrapped or on one line.
    int sampleHeight(const QFont &font) const;
    QString shownText() const;

    CompareModel &m_model;
    QListView &m_view;
    QString m_text;
    bool m_wrap = false;
    std::function<void()> m_missing;
    // Wrapped rows' heights measured in their own faces, by font index.
    mutable QHash<int, int> m_heights;
};

} // namespace glyphor
