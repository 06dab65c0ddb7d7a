#pragma once

#include "platform/font_info.h"

#include <QHash>
#include <QString>

#include <vector>

namespace glyphor {

// The installed faces looked up by family and by file. Made once per change
// of the installed fonts, so that a menu or a removal plan asks it in time
// that grows with what is asked, not with what is installed.
class InstalledFontIndex
{
public:
    InstalledFontIndex() = default;
    explicit InstalledFontIndex(std::vector<InstalledFace> faces);

    const std::vector<InstalledFace> &Faces() const { return m_faces; }

    // The faces listed under family by any of their family names, without
    // regard to case, in the order of Faces().
    std::vector<InstalledFace> FacesOfFamily(const QString &family) const;

    // The faces of the file at path (every listed face of a collection), in
    // the order of Faces(); none when the file is not installed.
    std::vector<InstalledFace> FacesOfFile(const QString &path) const;

    // The installed files, numbered from 0 in the order of their first face.
    int FileCount() const { return int(m_filePaths.size()); }
    const QString &FilePath(int file) const { return m_filePaths[std::size_t(file)]; }

    // Calls fn(face, file) for each face FacesOfFamily would give, with the
    // number of its file, without copies.
    template<typename Fn>
    void ForEachFaceOfFamily(const QString &family, Fn fn) const
    {
        const auto found = m_byFamily.constFind(family.toCaseFolded());
        if (found == m_byFamily.constEnd())
            return;
        for (const int i : *found)
            fn(m_faces[std::size_t(i)], m_fileOf[std::size_t(i)]);
    }

    // Calls fn(face) for each face of the file numbered file.
    template<typename Fn>
    void ForEachFaceOfFile(int file, Fn fn) const
    {
        for (const int i : m_facesOfFile[std::size_t(file)])
            fn(m_faces[std::size_t(i)]);
    }

    // Whether any face listed under family lies in a file that pred accepts.
    template<typename Pred>
    bool AnyFileOfFamily(const QString &family, Pred pred) const
    {
        const auto found = m_byFamily.constFind(family.toCaseFolded());
        if (found == m_byFamily.constEnd())
            return false;
        for (const int i : *found)
            if (pred(m_faces[std::size_t(i)].path))
                return true;
        return false;
    }

private:
    std::vector<InstalledFace> facesAt(const std::vector<int> &positions) const;

    std::vector<InstalledFace> m_faces;
    std::vector<int> m_fileOf; // by face: its file's number
    std::vector<QString> m_filePaths;
    std::vector<std::vector<int>> m_facesOfFile;
    QHash<QString, std::vector<int>> m_byFamily; // by case-folded family name
    QHash<QString, int> m_byFile;               // the file's number by path
};

} // namespace glyphor
