// The direct name-table reader (Find, Copy) over any file.
#include "fuzz_input_file.h"
#include "platform/sfnt_name_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace glyphor;
    const QString path = fuzz::writeInput(QStringLiteral("font.ttf"), fuzz::inputBytes(data, size));
    const std::optional<SfntNames> names = readSfntNamesOfFile(path);
    // A font that is read always has a family: its own, else the file's name.
    if (names && names->family.isEmpty())
        std::abort();
    return 0;
}
