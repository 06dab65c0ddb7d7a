/*
 * Decodes Windows-1252 one character per byte. Codes 0x80 to 0x9F go through a table, and all
 * other codes keep their Latin-1 value.
 */
#include "platform/windows_1252.h"

#include <array>

namespace glyphor {

namespace {

// 0x80 to 0x9F are the only codes that differ from Latin-1.
constexpr std::array<char16_t, 32> highControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char16_t windows1252ToUnicode(std::uint8_t code)
{
    if (code >= 0x80 && code <= 0x9F)
        return highControls[code - 0x80];
    return code;
}

bool windows1252Defines(std::uint8_t code)
{
    return code != 0x81 && code != 0x8D && code != 0x8F && code != 0x90 && code != 0x9D;
}

QString decodeWindows1252(const QByteArray &bytes)
{
    // Each byte yields exactly one UTF-16 unit, so the text is sized up front and filled in place.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(windows1252ToUnicode(static_cast<std::uint8_t>(byte)));
    return text;
}

} // namespace glyphor
