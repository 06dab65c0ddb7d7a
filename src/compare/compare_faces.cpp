#include "compare/compare_faces.h"

#include "platform/font_style_reader.h"
#include "platform/font_system.h"

#include <QFileInfo>

namespace glyphor {

CompareFaces::CompareFaces(FontSystem &fonts, FontStyleReader &styleReader)
    : m_fonts(fonts)
    , m_styleReader(styleReader)
{
}

CompareFaces::~CompareFaces()
{
    KeepOnly({});
}

CompareFaces::Face CompareFaces::FaceOf(const CompareFont &font, int index)
{
    if (const auto known = m_faces.constFind(index); known != m_faces.constEnd())
        return *known;
    Face face;
    if (font.path.isEmpty()) {
        // A name Qt cannot select is drawn through a family of its own.
        face.family = m_fonts.SelectableFamily(font.name);
        face.usable = !face.family.isEmpty();
        m_faces.insert(index, face);
        return face;
    }
    const QString resource = m_resources.filePath(QString::number(index) + QStringLiteral(".fot"));
    if (!QFileInfo::exists(resource))
        m_fonts.CreateScalableFontResource(0, resource, font.path, QString());
    if (QFileInfo::exists(resource) && m_fonts.AddFontResource(resource) > 0) {
        m_added.insert(index, resource);
        face.family = m_fonts.FaceFamily(resource);
        face.usable = !face.family.isEmpty();
        // The face's own style asked for: a family of its own is that one
        // face, drawn neither thickened nor slanted.
        face.bold = m_styleReader.GetBold(resource) != 0;
        face.italic = m_styleReader.GetItalic(resource) != 0;
    }
    // A file that is no usable font is remembered as such: it is not read
    // again for every paint.
    m_faces.insert(index, face);
    return face;
}

std::optional<CompareFaces::Face> CompareFaces::KnownFace(int index) const
{
    const auto known = m_faces.constFind(index);
    if (known == m_faces.constEnd())
        return std::nullopt;
    return *known;
}

void CompareFaces::KeepOnly(const QSet<int> &keep)
{
    for (auto it = m_added.begin(); it != m_added.end();) {
        if (keep.contains(it.key())) {
            ++it;
            continue;
        }
        m_fonts.RemoveFontResource(it.value());
        m_faces.remove(it.key());
        it = m_added.erase(it);
    }
}

} // namespace glyphor
