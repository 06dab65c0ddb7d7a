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

    // Calls fn(face) for each face FacesOfFamily would give, without copies.
    template<typename Fn>
    void ForEachFaceOfFamily(const QString &family, Fn fn) const
    {
        forEachAt(m_byFamily, family.toCaseFolded(), fn);
    }

    // Calls fn(face) for each face FacesOfFile would give, without copies.
    template<typename Fn>
    void ForEachFaceOfFile(const QString &path, Fn fn) const
    {
        forEachAt(m_byFile, path, fn);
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
    std::vector<InstalledFace> facesAt(const std::vector<int> *positions) const;

    template<typename Fn>
    void forEachAt(const QHash<QString, std::vector<int>> &table, const QString &key, Fn &fn) const
    {
        const auto found = table.constFind(key);
        if (found == table.constEnd())
            return;
        for (const int i : *found)
            fn(m_faces[std::size_t(i)]);
    }

    std::vector<InstalledFace> m_faces;
    QHash<QString, std::vector<int>> m_byFamily; // by case-folded family name
    QHash<QString, std::vector<int>> m_byFile;
};

} // namespace glyphor
