/*
 * Reads the family and full name of a font file's first face. SfntFile opens the file and lists
 * face 0's tables, and the file is turned away unless it has a head or bhed table, a maxp table
 * and outlines (glyf with loca, or CFF or CFF2). The name table is then read with a size cap and
 * split into records, and the first usable names fill SfntNames. A missing family falls back to
 * the file's base name, and a missing full name to the family plus the style.
 */
#include "platform/sfnt_name_file.h"

#include "platform/sfnt_tables.h"

#include <QByteArray>
#include <QFileInfo>

namespace glyphor {

namespace {

// A name table larger than this is no font's.
constexpr quint64 MaxNameTable = 4 * 1024 * 1024;

} // namespace

std::optional<SfntNames> readSfntNamesOfFile(const QString &path)
{
    // The first face of a collection.
    SfntFile file;
    if (!file.open(path))
        return std::nullopt;
    const std::optional<std::vector<SfntTable>> tables = file.tables(0);
    if (!tables)
        return std::nullopt;
    const auto has = [&tables](const char(&name)[5]) { return findSfntTable(*tables, sfntTag(name)) != nullptr; };
    // Outlines make a font scalable; a font of bitmaps alone is not.
    if (!(has("head") || has("bhed")) || !has("maxp")
        || !((has("glyf") && has("loca")) || has("CFF ") || has("CFF2")))
        return std::nullopt;

    QByteArray names;
    const SfntTable *name = findSfntTable(*tables, sfntTag("name"));
    // A name table shorter than 6 bytes lacks the record count and string offset, so names stays
    // empty, sfntNameRecords gives no records and both names fall back.
    if (name && name->length >= 6)
        names = file.read(name->offset, name->length, MaxNameTable);
    const std::vector<SfntNameRecord> records = sfntNameRecords(names);

    SfntNames result;
    // With no usable name 21, 16 or 1, the family is the file name up to its last dot, so
    // "Foo.Bold.ttf" gives "Foo.Bold".
    result.family = firstSfntName(records, {21, 16, 1});
    if (result.family.isEmpty())
        result.family = QFileInfo(path).completeBaseName();
    result.fullName = firstSfntName(records, {4});
    if (result.fullName.isEmpty()) {
        const QString style = firstSfntName(records, {2});
        // Family "Foo" with style "Bold" gives "Foo Bold"; no style, or "Regular" in any case,
        // gives just "Foo".
        result.fullName = style.isEmpty() || style.compare(QLatin1String("Regular"), Qt::CaseInsensitive) == 0
                              ? result.family
                              : result.family + QLatin1Char(' ') + style;
    }
    return result;
}

} // namespace glyphor
