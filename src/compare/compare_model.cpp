/*
 * Serves the compare window's list view. Each shown row maps through m_shown to an index into
 * m_fonts, and that index is the key for both CompareFaces and the cache of drawn fonts. Reading
 * FontRole or UsableRole asks CompareFaces for the face, which can add a file's face, while
 * KnownFont and HeldFont answer without adding anything. SetShown resets the rows to a filter's
 * result, and SetPointSize drops the held fonts so each one is built again at the new size.
 */
#include "compare/compare_model.h"

#include <QFontMetrics>

namespace glyphor {

CompareModel::CompareModel(std::vector<CompareFont> fonts, CompareFaces &faces, QObject *parent)
    : QAbstractListModel(parent)
    , m_fonts(std::move(fonts))
    , m_faces(faces)
{
    // At first every font is shown, with index i at row i.
    m_shown.reserve(m_fonts.size());
    for (int i = 0; i < int(m_fonts.size()); ++i)
        m_shown.push_back(i);
}

int CompareModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QFont CompareModel::fontOf(const CompareFaces::Face &face) const
{
    QFont font(face.family);
    font.setPointSize(m_pointSize);
    font.setBold(face.bold);
    font.setItalic(face.italic);
    return font;
}

QVariant CompareModel::data(const QModelIndex &index, int role) const
{
    // A row past the shown ones yields an empty QVariant.
    if (!index.isValid() || index.row() >= int(m_shown.size()))
        return {};
    const int which = m_shown[std::size_t(index.row())];
    const CompareFont &font = m_fonts[std::size_t(which)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return font.name;
    case Qt::ToolTipRole:
        return font.path.isEmpty() ? font.name : font.path;
    case IndexRole:
        return which;
    case FontRole: {
        // A held font is returned as it is, so its engine is set up only once.
        if (const auto drawn = m_drawn.constFind(which); drawn != m_drawn.constEnd())
            return *drawn;
        const QFont face = fontOf(m_faces.FaceOf(font, which));
        // Sets up the font's engine in this font, which then holds it.
        (void)QFontMetrics(face).height();
        m_drawn.insert(which, face);
        return face;
    }
    case UsableRole:
        return m_faces.FaceOf(font, which).usable;
    default:
        return {};
    }
}

std::optional<QFont> CompareModel::KnownFont(int row) const
{
    if (row < 0 || row >= int(m_shown.size()))
        return std::nullopt;
    const auto face = m_faces.KnownFace(m_shown[std::size_t(row)]);
    if (!face || !face->usable)
        return std::nullopt;
    return fontOf(*face);
}

void CompareModel::SetShown(const std::vector<bool> &keep)
{
    beginResetModel();
    m_shown.clear();
    for (int i = 0; i < int(m_fonts.size()); ++i) {
        // Entries missing from a keep shorter than the fonts hide those fonts.
        if (i < int(keep.size()) && keep[std::size_t(i)])
            m_shown.push_back(i);
    }
    endResetModel();
}

std::optional<QFont> CompareModel::HeldFont(int row) const
{
    if (row < 0 || row >= int(m_shown.size()))
        return std::nullopt;
    const auto drawn = m_drawn.constFind(m_shown[std::size_t(row)]);
    if (drawn == m_drawn.constEnd())
        return std::nullopt;
    return *drawn;
}

void CompareModel::Prepare(int row)
{
    (void)data(index(row), FontRole);
}

void CompareModel::KeepOnly(const QSet<int> &keep)
{
    // Indices outside keep are erased; erase returns the next position, so the loop does not step
    // past it.
    for (auto it = m_drawn.begin(); it != m_drawn.end();)
        it = keep.contains(it.key()) ? std::next(it) : m_drawn.erase(it);
}

void CompareModel::SetPointSize(int size)
{
    if (size == m_pointSize)
        return;
    m_pointSize = size;
    // The held fonts carry the old size; the dataChanged for FontRole makes views fetch and redraw
    // every row.
    m_drawn.clear();
    if (!m_shown.empty())
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {FontRole});
}

} // namespace glyphor
