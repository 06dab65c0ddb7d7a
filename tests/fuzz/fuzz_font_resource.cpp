// The font resource reader: the names a resource file carries and the font
// path it records, from any file.
#include "catalog/fot_reader.h"
#include "fuzz_input_file.h"
#include "platform/font_system.h"
#include "platform/runtime_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace glyphor;
    const QByteArray bytes = fuzz::inputBytes(data, size);
    ParseFOTNames(bytes);
    const QString path = fuzz::writeInput(QStringLiteral("font.fot"), bytes);
    try {
        QString second;
        ReadFOTFaceName(path, second);
        fontPathOfResource(path);
    } catch (const RuntimeError &) {
    }
    return 0;
}
