#pragma once

#include "compare/compare_fonts.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace glyphor {

class FontStyleReader;
class FontSystem;

// The faces the compare window draws its rows in, exactly as the preview
// draws them: an installed typeface in its selectable family, a font file
// in its own face (added through a font resource, as the preview adds it,
// with the file's own bold and italic). A file's face is added when its
// row is first drawn and removed when the row is no longer near the view;
// the font system keeps a removed face a while and lets go of it after a
// pause, as it does for the preview.
class CompareFaces
{
public:
    CompareFaces(FontSystem &fonts, FontStyleReader &styleReader);
    ~CompareFaces();
    CompareFaces(const CompareFaces &) = delete;
    CompareFaces &operator=(const CompareFaces &) = delete;

    struct Face
    {
        QString family;
        bool bold = false;
        bool italic = false;
        bool usable = false; // false: a file that is no usable font
    };

    // The face of fonts[index], added now when it is a file not added yet.
    Face FaceOf(const CompareFont &font, int index);
    // The face when it is known without adding anything.
    std::optional<Face> KnownFace(int index) const;
    // Removes the added files' faces but those of keep.
    void KeepOnly(const QSet<int> &keep);
    // The indices of the files whose faces are added.
    QList<int> Added() const { return m_added.keys(); }

private:
    FontSystem &m_fonts;
    FontStyleReader &m_styleReader;
    // The resource files, one per font file, in a folder of the window's own.
    QTemporaryDir m_resources;
    QHash<int, QString> m_added; // index -> resource added
    QHash<int, Face> m_faces;    // of typefaces, and of files while added
};

} // namespace glyphor
