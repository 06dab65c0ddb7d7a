// The list-file reader (text.txt, url.txt) and the writing of what it read.
#include "base/list_file.h"
#include "fuzz_input_file.h"
#include "platform/runtime_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace glyphor;
    const QByteArray bytes = fuzz::inputBytes(data, size);
    const QString path = fuzz::writeInput(QStringLiteral("list.txt"), bytes);
    try {
        for (const ListRecord &record : readListFile(path)) {
            try {
                formatListRecord(record);
            } catch (const RuntimeError &) {
                // A field the format cannot carry is refused, not written.
            }
        }
        readListFile(path, 3, [](const ListRecord &) {});
    } catch (const RuntimeError &) {
    }
    return 0;
}
