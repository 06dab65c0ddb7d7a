#include "platform/installed_font_index.h"

namespace glyphor {

InstalledFontIndex::InstalledFontIndex(std::vector<InstalledFace> faces) : m_faces(std::move(faces))
{
    m_byFamily.reserve(qsizetype(m_faces.size()));
    m_byFile.reserve(qsizetype(m_faces.size()));
    for (std::size_t i = 0; i < m_faces.size(); ++i) {
        const InstalledFace &face = m_faces[i];
        const int position = int(i);
        m_byFile[face.path].push_back(position);
        const QStringList names = face.families.isEmpty() ? QStringList{face.family} : face.families;
        for (const QString &name : names) {
            if (name.isEmpty())
                continue;
            // A face that gives one name twice (in two languages) is listed
            // under it once.
            std::vector<int> &listed = m_byFamily[name.toCaseFolded()];
            if (listed.empty() || listed.back() != position)
                listed.push_back(position);
        }
    }
}

std::vector<InstalledFace> InstalledFontIndex::facesAt(const std::vector<int> *positions) const
{
    std::vector<InstalledFace> faces;
    if (!positions)
        return faces;
    faces.reserve(positions->size());
    for (const int i : *positions)
        faces.push_back(m_faces[std::size_t(i)]);
    return faces;
}

std::vector<InstalledFace> InstalledFontIndex::FacesOfFamily(const QString &family) const
{
    const auto found = m_byFamily.constFind(family.toCaseFolded());
    return facesAt(found == m_byFamily.constEnd() ? nullptr : &*found);
}

std::vector<InstalledFace> InstalledFontIndex::FacesOfFile(const QString &path) const
{
    const auto found = m_byFile.constFind(path);
    return facesAt(found == m_byFile.constEnd() ? nullptr : &*found);
}

} // namespace glyphor
