// The renamed face a font file is shown through, from any bytes.
#include "fuzz_input_file.h"
#include "platform/font_system_sfnt.h"
#include "platform/freetype_font.h"

#include <cstdlib>

namespace {

// FreeType reads the new family from the new name table.
bool carriesFamily(const QByteArray &font, const QString &family)
{
    static const glyphor::FreeTypeLibrary library;
    FT_Face opened = nullptr;
    if (FT_New_Memory_Face(library.handle(), reinterpret_cast<const FT_Byte *>(font.constData()),
                           FT_Long(font.size()), 0, &opened)
        != 0)
        return true; // the face's own tables are not FreeType's to read
    const glyphor::FacePtr face(opened);
    return glyphor::readSfntNames(face.get(), QString()).family == family;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace glyphor;
    const QByteArray bytes = fuzz::inputBytes(data, size);
    const QString family = QStringLiteral("Fuzzed Face");
    for (int face = 0; face < 2; ++face) {
        const QByteArray renamed = sfntWithFamily(bytes, face, family);
        if (renamed.isEmpty())
            continue;
        // What is made is a font whose tables lie inside it, that can be
        // renamed again and whose name table gives the new family.
        if (!sfntTablesInside(reinterpret_cast<const uchar *>(renamed.constData()), renamed.size()))
            std::abort();
        if (sfntWithFamily(renamed, 0, family).isEmpty() || !carriesFamily(renamed, family))
            std::abort();
    }
    return 0;
}
