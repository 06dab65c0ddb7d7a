/*
 * Builds font file bytes for tests from fixture fonts: it swaps in a new name table, renames the
 * family, pads the table directory with empty tables, or packs several fonts into one collection.
 * All of this works on the big-endian sfnt layout: table count at byte 4, then 16-byte directory
 * entries from byte 12 holding tag, checksum, offset and length. It also measures the sample
 * line's advances and renders it, both through QRawFont at 64 px unhinted, so a font as drawn can
 * be compared with the file it should come from.
 */
#include "font_fixtures.h"

#include <QFile>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QtEndian>

#include <algorithm>

namespace glyphor::test {

namespace {

// The advance and image helpers shape the same text, so drawn and file results line up glyph for
// glyph.
const QString FaceSample = QStringLiteral("Hamburgefonstiv 0123 WAVE");

std::vector<qreal> advancesOf(const QRawFont &face)
{
    std::vector<qreal> widths;
    for (const QPointF &advance : face.advancesForGlyphIndexes(face.glyphIndexesForString(FaceSample)))
        widths.push_back(advance.x());
    return widths;
}

void put16(QByteArray &to, quint16 value)
{
    to.append(char(value >> 8));
    to.append(char(value & 0xFF));
}

// The pen starts at x 4 on baseline 76 and moves by each advance, so glyphs sit where their own
// metrics put them on a white 1600×100 image.
QImage glyphsOf(const QRawFont &face)
{
    const QList<quint32> glyphs = face.glyphIndexesForString(FaceSample);
    const QList<QPointF> advances = face.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    QPointF pen(4, 76);
    for (const QPointF &advance : advances) {
        positions.append(pen);
        pen += advance;
    }
    QGlyphRun run;
    run.setRawFont(face);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    QImage image(1600, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawGlyphRun(QPointF(0, 0), run);
    return image;
}

// Pixel size 64 and no hinting match the QRawFont(path, 64, PreferNoHinting) used by fileAdvances
// and fileGlyphs.
QFont unhinted64(const QFont &font)
{
    QFont drawn = font;
    drawn.setPixelSize(64);
    drawn.setHintingPreference(QFont::PreferNoHinting);
    return drawn;
}

} // namespace

// Writes one 16-bit unit per QChar, so a character outside the BMP stays as its two surrogate
// units.
QByteArray utf16BE(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text)
        put16(bytes, c.unicode());
    return bytes;
}

NameRecord windowsName(quint16 nameId, const QString &text, quint16 language)
{
    return {3, 1, language, nameId, utf16BE(text)};
}

NameRecord macName(quint16 nameId, const QByteArray &macRoman)
{
    return {1, 0, 0, nameId, macRoman};
}

QByteArray readFontFile(const QString &path)
{
    QFile file(path);
    // An unreadable path yields an empty array rather than an error.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Builds a format-0 name table: 12 bytes per record, string storage right after. Four records put
// storage at 6 + 12 × 4 = 54. The table is appended at a 4-byte boundary, and only the "name"
// directory entry is pointed at it. The old table bytes stay in the file.
QByteArray withNameTable(const QString &source, const std::vector<NameRecord> &records)
{
    QByteArray font = readFontFile(source);
    QByteArray table;
    put16(table, 0);
    put16(table, quint16(records.size()));
    put16(table, quint16(6 + 12 * records.size()));
    QByteArray storage;
    for (const NameRecord &record : records) {
        put16(table, record.platform);
        put16(table, record.encoding);
        put16(table, record.language);
        put16(table, record.nameId);
        put16(table, quint16(record.text.size()));
        put16(table, quint16(storage.size()));
        storage.append(record.text);
    }
    table.append(storage);

    while (font.size() % 4 != 0)
        font.append('\0');
    const quint32 offset = quint32(font.size());
    const int tableCount = qFromBigEndian<quint16>(font.constData() + 4);
    for (int i = 0; i < tableCount; ++i) {
        char *entry = font.data() + 12 + 16 * i;
        if (QByteArray(entry, 4) == "name") {
            qToBigEndian<quint32>(offset, entry + 8);
            qToBigEndian<quint32>(quint32(table.size()), entry + 12);
        }
    }
    font.append(table);
    return font;
}

// The PostScript name keeps only ASCII letters and digits, so "Glyphor Pair Left" gives
// "GlyphorPairLeft-Regular".
QByteArray withFamily(const QString &source, const QString &family)
{
    QString postScript;
    for (const QChar c : family) {
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            postScript.append(c);
    }
    return withNameTable(source, {windowsName(1, family), windowsName(2, QStringLiteral("Regular")),
                                  windowsName(4, family), windowsName(6, postScript + QStringLiteral("-Regular"))});
}

// Drops the name table and adds empty tables tagged upward from "zz\0\0" until the directory has
// recordCount entries. It sorts them by tag and rebuilds the directory, writing zero checksums and
// fresh offsets.
QByteArray withoutNamesInTableRecords(const QString &source, int recordCount)
{
    const QByteArray font = readFontFile(source);
    struct Table
    {
        quint32 tag;
        QByteArray data;
    };
    std::vector<Table> tables;
    const int tableCount = qFromBigEndian<quint16>(font.constData() + 4);
    for (int i = 0; i < tableCount; ++i) {
        const char *entry = font.constData() + 12 + 16 * i;
        const auto tag = qFromBigEndian<quint32>(entry);
        if (tag != qFromBigEndian<quint32>("name"))
            tables.push_back({tag, font.mid(qFromBigEndian<quint32>(entry + 8), qFromBigEndian<quint32>(entry + 12))});
    }
    for (quint32 filler = qFromBigEndian<quint32>("zz\0\0"); qsizetype(tables.size()) < recordCount; ++filler)
        tables.push_back({filler, QByteArray()});
    std::sort(tables.begin(), tables.end(), [](const Table &a, const Table &b) { return a.tag < b.tag; });

    QByteArray out = font.left(4);
    put16(out, quint16(tables.size()));
    // power is the largest power of two not above the table count: 10 tables give power 8,
    // selector 3, search range 128 and range shift 32.
    quint32 power = 1;
    quint16 selector = 0;
    while (power * 2 <= tables.size()) {
        power *= 2;
        ++selector;
    }
    // The search fields are 16 bits wide; beyond 4,095 tables they wrap.
    put16(out, quint16(power * 16));
    put16(out, selector);
    put16(out, quint16(tables.size() * 16 - power * 16));
    quint32 offset = quint32(12 + 16 * tables.size());
    QByteArray bodies;
    for (const Table &table : tables) {
        char entry[16];
        qToBigEndian<quint32>(table.tag, entry);
        qToBigEndian<quint32>(0, entry + 4);
        qToBigEndian<quint32>(offset + quint32(bodies.size()), entry + 8);
        qToBigEndian<quint32>(quint32(table.data.size()), entry + 12);
        out.append(entry, 16);
        bodies.append(table.data);
        while (bodies.size() % 4 != 0)
            bodies.append('\0');
    }
    return out + bodies;
}

// TTC header: tag, version 1.0, font count, then one 32-bit offset per font. Table offsets in a
// collection count from the start of the file, so each font's directory offsets are shifted by
// where that font begins. With two fonts the first one starts at 12 + 4 × 2 = 20.
QByteArray collectionOf(const QStringList &paths)
{
    QByteArray collection("ttcf\0\1\0\0", 8);
    const auto put32 = [](QByteArray &to, quint32 value) {
        char bytes[4];
        qToBigEndian<quint32>(value, bytes);
        to.append(bytes, 4);
    };
    put32(collection, quint32(paths.size()));
    QByteArray bodies;
    std::vector<QByteArray> fonts;
    const qsizetype header = 12 + 4 * paths.size();
    qsizetype at = header;
    for (const QString &path : paths) {
        QByteArray font = readFontFile(path);
        put32(collection, quint32(at));
        const int tableCount = qFromBigEndian<quint16>(font.constData() + 4);
        for (int i = 0; i < tableCount; ++i) {
            char *offset = font.data() + 12 + 16 * i + 8;
            qToBigEndian<quint32>(qFromBigEndian<quint32>(offset) + quint32(at), offset);
        }
        while (font.size() % 4 != 0)
            font.append('\0');
        at += font.size();
        bodies.append(font);
    }
    return collection + bodies;
}

std::vector<qreal> drawnAdvances(const QFont &font)
{
    return advancesOf(QRawFont::fromFont(unhinted64(font)));
}

std::vector<qreal> fileAdvances(const QString &fontPath)
{
    return advancesOf(QRawFont(fontPath, 64, QFont::PreferNoHinting));
}

QImage drawnGlyphs(const QFont &font)
{
    return glyphsOf(QRawFont::fromFont(unhinted64(font)));
}

QImage fileGlyphs(const QString &fontPath)
{
    return glyphsOf(QRawFont(fontPath, 64, QFont::PreferNoHinting));
}

} // namespace glyphor::test
