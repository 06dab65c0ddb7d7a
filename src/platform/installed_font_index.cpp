/*
 * Builds lookup tables over a fixed list of installed faces, kept in m_faces. The constructor
 * numbers each distinct file path in the order its first face appears, records each face's file
 * number and each file's face positions, and lists face positions under every case-folded family
 * name. The lookups then turn those position lists into copies of the faces, in list order.
 */
#include "platform/installed_font_index.h"

namespace glyphor {

InstalledFontIndex::InstalledFontIndex(std::vector<InstalledFace> faces) : m_faces(std::move(faces))
{
    m_byFamily.reserve(qsizetype(m_faces.size()));
    m_byFile.reserve(qsizetype(m_faces.size()));
    m_fileOf.reserve(m_faces.size());
    for (std::size_t i = 0; i < m_faces.size(); ++i) {
        const InstalledFace &face = m_faces[i];
        const int position = int(i);
        auto file = m_byFile.constFind(face.path);
        // A new path takes the next file number; for faces in a.ttc, a.ttc, b.otf the files are 0,
        // 0, 1.
        if (file == m_byFile.constEnd()) {
            file = m_byFile.insert(face.path, int(m_filePaths.size()));
            m_filePaths.push_back(face.path);
            m_facesOfFile.emplace_back();
        }
        m_fileOf.push_back(*file);
        m_facesOfFile[std::size_t(*file)].push_back(position);
        // Without a families list the single family name is used; empty names are skipped below.
        const QStringList names = face.families.isEmpty() ? QStringList{face.family} : face.families;
        for (const QString &name : names) {
            if (name.isEmpty())
                continue;
            // A face that gives one name twice (in two languages) is listed
            // under it once.
            std::vector<int> &listed = m_byFamily[name.toCaseFolded()];
            // Positions only grow, so a repeat of this face can only be the last entry.
            if (listed.empty() || listed.back() != position)
                listed.push_back(position);
        }
    }
}

std::vector<InstalledFace> InstalledFontIndex::facesAt(const std::vector<int> &positions) const
{
    std::vector<InstalledFace> faces;
    faces.reserve(positions.size());
    for (const int i : positions)
        faces.push_back(m_faces[std::size_t(i)]);
    return faces;
}

std::vector<InstalledFace> InstalledFontIndex::FacesOfFamily(const QString &family) const
{
    // Keys were case-folded when built, so the query is folded the same way.
    const auto found = m_byFamily.constFind(family.toCaseFolded());
    return found == m_byFamily.constEnd() ? std::vector<InstalledFace>() : facesAt(*found);
}

std::vector<InstalledFace> InstalledFontIndex::FacesOfFile(const QString &path) const
{
    const auto found = m_byFile.constFind(path);
    return found == m_byFile.constEnd() ? std::vector<InstalledFace>()
                                        : facesAt(m_facesOfFile[std::size_t(*found)]);
}

} // namespace glyphor
