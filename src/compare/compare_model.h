#pragma once

#include "compare/compare_faces.h"
#include "compare/compare_fonts.h"

#include <QAbstractListModel>
#include <QFont>
#include <QHash>
#include <QSet>

#include <vector>

namespace glyphor {

// The rows of the compare window: the fonts a filter keeps, each read as
// its name (the display and accessible text) and drawn in its own face.
class CompareModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        // The QFont the row's sample is drawn in (adds a file's face).
        FontRole = Qt::UserRole + 1,
        // Whether the row's font can be drawn at all (adds a file's face).
        UsableRole,
        // The font's index among all the fonts compared.
        IndexRole,
    };

    CompareModel(std::vector<CompareFont> fonts, CompareFaces &faces, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const std::vector<CompareFont> &Fonts() const { return m_fonts; }
    int FontCount() const { return int(m_fonts.size()); }
    // Keeps the fonts whose entry in keep is true.
    void SetShown(const std::vector<bool> &keep);
    // The fonts shown, by index among all.
    const std::vector<int> &Shown() const { return m_shown; }
    void SetPointSize(int size);
    int PointSize() const { return m_pointSize; }
    // The face of a shown row without adding anything, for measuring.
    std::optional<QFont> KnownFont(int row) const;
    // The font a shown row is drawn in, when it is set up already.
    std::optional<QFont> HeldFont(int row) const;
    // Sets up the font of a shown row (adding a file's face): FontRole's
    // work, done ahead of drawing.
    void Prepare(int row);
    // Lets go of the fonts drawn but those of keep (indices among all).
    void KeepOnly(const QSet<int> &keep);

private:
    QFont fontOf(const CompareFaces::Face &face) const;

    std::vector<CompareFont> m_fonts;
    std::vector<int> m_shown;
    CompareFaces &m_faces;
    int m_pointSize = 12;
    // The fonts of the rows drawn, each holding its font engine: Qt keeps
    // only so many engines no font refers to, and setting one up again asks
    // fontconfig for a match over every installed font. Held until their
    // rows are no longer near the view.
    mutable QHash<int, QFont> m_drawn;
};

} // namespace glyphor
