// The renamed face a font file is shown through, from any bytes.
#include "fuzz_input_file.h"
#include "platform/font_system_sfnt.h"
#include "platform/freetype_font.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace glyphor;
    const QByteArray bytes = fuzz::inputBytes(data, size);
    const QString family = QStringLiteral("Fuzzed Face");
    for (int face = 0; face < 2; ++face) {
        const QByteArray renamed = sfntWithFamily(bytes, face, family);
        if (renamed.isEmpty())
            continue;
        // What is made is a font whose tables lie inside it, and that can
        // be renamed again.
        if (!sfntTablesInside(reinterpret_cast<const uchar *>(renamed.constData()), renamed.size()))
            std::abort();
        if (sfntWithFamily(renamed, 0, family).isEmpty())
            std::abort();
    }
    return 0;
}
