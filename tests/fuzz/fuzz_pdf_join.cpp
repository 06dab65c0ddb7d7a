// Joining PDF parts: the input read as a part written by Qt, joined after
// itself, so that both its reading and the numbering of a second part run.
#include "fuzz_input_file.h"
#include "platform/pdf_parts.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = glyphor::fuzz::inputBytes(data, size);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    glyphor::JoinPdfParts(2, [&](int) { return bytes; }, out);
    return 0;
}
