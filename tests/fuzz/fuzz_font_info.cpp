// The Font Information reader (sfnt tables, name records in every language,
// axes, collections) over any file.
#include "fuzz_input_file.h"
#include "platform/font_info.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace glyphor;
    static const std::unique_ptr<FontInfoSource> source = makeLinuxFontInfoSource(QLocale(QStringLiteral("de_DE")));
    const QByteArray bytes = fuzz::inputBytes(data, size);
    const QString path = fuzz::writeInput(QStringLiteral("font.ttc"), bytes);
    const int faces = source->FaceCount(path);
    // Every face the file claims is read, and one past them.
    for (int index = 0; index <= std::min(faces, 4); ++index) {
        const FontFaceInfo face = source->ReadFace(path, index);
        if (face.size != qint64(bytes.size()) || face.path != path)
            std::abort();
        if (face.readable && (index >= faces || face.faceCount != faces || face.glyphCount < 0))
            std::abort();
    }
    return 0;
}
