#include "catalog/fot_reader.h"

#include "platform/files.h"
#include "platform/font_resource_layout.h"
#include "platform/windows_1252.h"

#include <cstdint>
#include <optional>

namespace glyphor {

namespace {

constexpr qsizetype WindowSize = FontResourceLayout::ReadWindow;
constexpr qsizetype TypefaceLength = 40;
constexpr qsizetype SecondNameOffset = FontResourceLayout::FamilyOffset;
using FontResourceLayout::Marker;

// The length of the UTF-8 sequence starting at i, or nullopt when the bytes
// there are not well-formed UTF-8. A sequence cut short by the end of the
// bytes reports how far it got through `truncated`.
std::optional<qsizetype> utf8SequenceLength(QByteArrayView bytes, qsizetype i, bool &truncated)
{
    const auto lead = static_cast<unsigned char>(bytes[i]);
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return std::nullopt;
    }
    for (qsizetype k = 1; k < length; ++k) {
        if (i + k >= bytes.size()) {
            truncated = true;
            return std::nullopt;
        }
        const auto next = static_cast<unsigned char>(bytes[i + k]);
        const unsigned char lo = k == 1 ? low : 0x80;
        const unsigned char hi = k == 1 ? high : 0xBF;
        if (next < lo || next > hi)
            return std::nullopt;
    }
    return length;
}

// Names are written as UTF-8; files from elsewhere may hold Windows-1252.
// A character split by a length cut at the very end is dropped.
QString decodeName(QByteArrayView bytes)
{
    qsizetype i = 0;
    while (i < bytes.size()) {
        bool truncated = false;
        const std::optional<qsizetype> length = utf8SequenceLength(bytes, i, truncated);
        if (!length) {
            if (truncated)
                return QString::fromUtf8(bytes.first(i));
            return decodeWindows1252(bytes.toByteArray());
        }
        i += *length;
    }
    return QString::fromUtf8(bytes);
}

QByteArrayView cutAtNul(QByteArrayView bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.first(nul);
}

// The first maxCharacters characters of a name. The count is of characters,
// not bytes: a name written as UTF-8 takes up to four bytes a character.
// Bytes that are not UTF-8 are one Windows-1252 character each.
QString firstCharacters(QByteArrayView bytes, qsizetype maxCharacters)
{
    qsizetype i = 0;
    for (qsizetype characters = 0; i < bytes.size() && characters < maxCharacters; ++characters) {
        bool truncated = false;
        const std::optional<qsizetype> length = utf8SequenceLength(bytes, i, truncated);
        if (!length) {
            if (truncated)
                break;
            return decodeWindows1252(bytes.first(std::min(bytes.size(), maxCharacters)).toByteArray());
        }
        i += *length;
    }
    return QString::fromUtf8(bytes.first(i));
}

} // namespace

FOTNames ParseFOTNames(const QByteArray &firstBytes)
{
    // Bytes past the end of a short buffer read as NULs, and a NUL ends
    // each name, so reading only what is there gives the same names.
    const QByteArrayView window = QByteArrayView(firstBytes).first(
        std::min(firstBytes.size(), WindowSize));

    const qsizetype marker = window.indexOf(Marker);
    // With the marker at 1-based position p the name starts at p + 8;
    // without it p is 0, so the name is read from position 8.
    const qsizetype start = (marker < 0 ? 0 : marker + 1) + Marker.size() - 1;

    FOTNames names;
    if (start < window.size())
        names.typefaceName = firstCharacters(cutAtNul(window.sliced(start)), TypefaceLength);
    if (SecondNameOffset < window.size())
        names.secondName = decodeName(cutAtNul(window.sliced(SecondNameOffset)));
    return names;
}

QString ReadFOTFaceName(const QString &path, QString &secondName)
{
    const FOTNames names = ParseFOTNames(readFirstBytes(path, WindowSize));
    secondName = names.secondName;
    return names.typefaceName;
}

QString ResourceFileName(const QString &fontFileName, const QString &ext)
{
    // A name too short to carry a three-letter extension keeps its whole
    // self and gets the dot, so different short names never share a
    // resource file.
    if (fontFileName.size() < 3)
        return fontFileName + QLatin1Char('.') + ext;
    return fontFileName.chopped(3) + ext;
}

} // namespace glyphor
