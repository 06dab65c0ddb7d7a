#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace glyphor {

// The character that Windows-1252 gives for a byte. The five codes the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control
// of the same value, as the system's own conversion does, so no byte is lost.
char16_t windows1252ToUnicode(std::uint8_t code);

// False for the five codes without a character.
bool windows1252Defines(std::uint8_t code);

QString decodeWindows1252(const QByteArray &bytes);

} // namespace glyphor
