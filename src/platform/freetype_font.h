#pragma once

#include "platform/sfnt_name_file.h"

#include <QFile>
#include <QString>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <optional>

namespace glyphor {

// One FreeType library instance for the owner's life.
class FreeTypeLibrary
{
public:
    FreeTypeLibrary();
    ~FreeTypeLibrary();
    FreeTypeLibrary(const FreeTypeLibrary &) = delete;
    FreeTypeLibrary &operator=(const FreeTypeLibrary &) = delete;

    bool isReady() const { return m_library != nullptr; }
    FT_Library handle() const { return m_library; }

private:
    FT_Library m_library = nullptr;
};

struct FaceDeleter
{
    void operator()(FT_FaceRec_ *face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

// The first face of a scalable TrueType or OpenType file (or collection),
// read from a memory mapping of the file. Opening fails for empty, truncated
// and non-font files and for bitmap-only fonts.
class ScalableFontFile
{
public:
    ScalableFontFile() = default;
    ScalableFontFile(const ScalableFontFile &) = delete;
    ScalableFontFile &operator=(const ScalableFontFile &) = delete;

    bool open(const FreeTypeLibrary &library, const QString &path);
    FT_Face face() const { return m_face.get(); }

private:
    // Declared before the face so that the face is released first.
    QFile m_file;
    FacePtr m_face;
};

// The text of a name record in the encodings fontconfig reads without a
// converter of its own (UTF-16, Mac Roman, ISO Latin-1); nullopt for
// records in other encodings.
std::optional<QString> decodeSfntNameRecord(const SfntNameRecord &name);

// The names fontconfig gives a face (sfnt_name_file.h), from its FreeType
// face.
SfntNames readSfntNames(FT_Face face, const QString &filePath);

// What a scalable font file's first face says of itself, as ScalableFontFile
// reads it: its names and FreeType's style flags.
struct FaceFacts
{
    SfntNames names;
    FT_Long styleFlags = 0;
};

// The facts of the few font files read last, by the identity of their
// content (fontFileIdentity): showing a file makes its resource twice and
// then asks whether it is bold and whether it is italic, and opening the
// font is most of each. Only files ScalableFontFile opened are remembered.
// Safe from any thread.
std::optional<FaceFacts> knownFaceFacts(const QString &identity);
void rememberFaceFacts(const QString &identity, const FaceFacts &facts);

// True when the sfnt table directory at the start of data (the first face
// of a collection) lists only tables that lie wholly inside data.
bool sfntTablesInside(const uchar *data, qint64 size);

} // namespace glyphor
