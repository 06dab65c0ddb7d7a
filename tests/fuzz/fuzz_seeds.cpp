// Writes the fuzz targets' first inputs from real font files: each font
// made small with its table directory whole (the tables the readers look at
// kept, every other one emptied), a collection of two of them, and resource
// files naming them.
//
//     fuzz_seeds OUTPUT_FOLDER FONT_FILE...
//
// Writes OUTPUT_FOLDER/fonts/ and OUTPUT_FOLDER/resources/.
#include "platform/font_resource_layout.h"
#include "platform/sfnt_name_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstdio>
#include <vector>

namespace {

using namespace glyphor;

// One table of a font: its four-byte tag and a copy of its bytes.
struct Table
{
    QByteArray tag;
    QByteArray data;
};

// The tables of the first face of a plain sfnt font; empty when it is none.
std::vector<Table> tablesOf(const QByteArray &font)
{
    std::vector<Table> tables;
    // A file shorter than the 12-byte header before the table entries can hold no directory, so
    // the result is empty.
    if (font.size() < 12)
        return tables;
    // The table count is the big-endian 16-bit value at bytes 4 and 5, right after the four-byte
    // version.
    const int count = qFromBigEndian<quint16>(font.constData() + 4);
    // Every entry takes 16 bytes after the 12-byte header, so 10 tables need 172 bytes before any
    // table data; a shorter file gives no tables.
    if (12 + 16 * qsizetype(count) > font.size())
        return tables;
    for (int i = 0; i < count; ++i) {
        // Within an entry the tag is at 0, the offset at 8 and the length at 12; the four bytes at
        // 4 are not read.
        const char *entry = font.constData() + 12 + 16 * i;
        const quint32 offset = qFromBigEndian<quint32>(entry + 8);
        const quint32 length = qFromBigEndian<quint32>(entry + 12);
        // The sum is taken in 64 bits so that a large offset plus length cannot wrap. One table
        // that runs past the end empties the whole result, including the tables already read.
        if (quint64(offset) + length > quint64(font.size()))
            return {};
        tables.push_back({QByteArray(entry, 4), font.mid(offset, length)});
    }
    return tables;
}

// The tables laid out after a directory that starts at base in the file.
QByteArray laidOut(const QByteArray &version, const std::vector<Table> &tables, quint32 base)
{
    // The header is the given version, the table count, and three 16-bit fields written as zero.
    QByteArray directory = version;
    const auto put16 = [&](quint16 value) {
        char bytes[2];
        qToBigEndian(value, bytes);
        directory.append(bytes, 2);
    };
    put16(quint16(tables.size()));
    put16(0);
    put16(0);
    put16(0);
    QByteArray bodies;
    // Table bodies begin right after the header and entries, moved by base. With four tables at
    // base 0, the first body starts at 12 + 64 = 76.
    const quint32 start = base + quint32(12 + 16 * tables.size());
    for (const Table &table : tables) {
        char entry[12];
        // Each entry after its tag is a zero, the body's offset and its unpadded length.
        qToBigEndian<quint32>(0, entry);
        qToBigEndian<quint32>(start + quint32(bodies.size()), entry + 4);
        qToBigEndian<quint32>(quint32(table.data.size()), entry + 8);
        directory.append(table.tag);
        directory.append(entry, 12);
        bodies.append(table.data);
        // Each body is padded with zeros to a multiple of four, so the next offset stays aligned.
        // A 6-byte table gets two zero bytes. The padding counts in later offsets because
        // bodies.size() includes it.
        while (bodies.size() % 4 != 0)
            bodies.append('\0');
    }
    return directory + bodies;
}

// Keeps every directory entry of the first face but empties all tables other than name, head, maxp
// and OS/2, then lays them out again from offset 0. The result is empty when tablesOf finds no
// tables.
QByteArray small(const QByteArray &font)
{
    std::vector<Table> tables = tablesOf(font);
    for (Table &table : tables) {
        if (table.tag != "name" && table.tag != "head" && table.tag != "maxp" && table.tag != "OS/2")
            table.data.clear();
    }
    return tables.empty() ? QByteArray() : laidOut(font.left(4), tables, 0);
}

// A two-face collection: the header with a count of two, two 32-bit face offsets, then each face's
// directory and bodies.
QByteArray collectionOf(const QByteArray &first, const QByteArray &second)
{
    QByteArray collection("ttcf\0\1\0\0\0\0\0\2", 12);
    // 12 header bytes plus two 4-byte offsets put the first face at 20.
    const quint32 firstAt = 20;
    const QByteArray a = laidOut(first.left(4), tablesOf(first), firstAt);
    // The second face starts where the first one's bytes end. Its table offsets are counted from
    // the start of the collection, which is why laidOut takes a base.
    const quint32 secondAt = firstAt + quint32(a.size());
    const QByteArray b = laidOut(second.left(4), tablesOf(second), secondAt);
    char offsets[8];
    qToBigEndian<quint32>(firstAt, offsets);
    qToBigEndian<quint32>(secondAt, offsets + 4);
    collection.append(offsets, 8);
    return collection + a + b;
}

// A resource file as FontResourceLayout places it: zeros up to PathOffset with the marker at the
// start and the full name and family in their slots, then the font's path in file-name encoding
// and a closing zero byte.
QByteArray resourceFor(const QString &fontPath)
{
    using namespace FontResourceLayout;
    const std::optional<SfntNames> names = readSfntNamesOfFile(fontPath);
    QByteArray content(PathOffset, '\0');
    content.replace(0, Marker.size(), Marker);
    // When the font's names cannot be read, the name slots stay zero and only the marker and the
    // path are written.
    if (names) {
        // Each name is cut one byte short of its slot, so a zero byte always ends it before the
        // next field.
        const QByteArray full = names->fullName.toUtf8().left(FamilyOffset - FullNameOffset - 1);
        content.replace(FullNameOffset, full.size(), full);
        const QByteArray family = names->family.toUtf8().left(PathOffset - FamilyOffset - 1);
        content.replace(FamilyOffset, family.size(), family);
    }
    return content + QFile::encodeName(fontPath) + '\0';
}

// Succeeds only when the file opens and every byte is written.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    // Only the output folder is required. With no font files, the two folders are made and the
    // program returns 0.
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_seeds OUTPUT_FOLDER FONT_FILE...\n");
        return 2;
    }
    const QDir out(QFile::decodeName(argv[1]));
    if (!out.mkpath(QStringLiteral("fonts")) || !out.mkpath(QStringLiteral("resources")))
        return 1;
    // The last font that was kept. From the second kept font on, each one is also paired with this
    // one in a collection.
    QByteArray previous;
    for (int i = 2; i < argc; ++i) {
        const QString path = QFile::decodeName(argv[i]);
        QFile file(path);
        // Files that cannot be opened, or that give no tables, are skipped and do not become the
        // previous font.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray font = small(file.readAll());
        if (font.isEmpty())
            continue;
        // completeBaseName drops only the last suffix; inputs with the same base name write to the
        // same seed files.
        const QString name = QFileInfo(path).completeBaseName();
        bool written = write(out.filePath(QStringLiteral("fonts/%1.ttf").arg(name)), font)
                       && write(out.filePath(QStringLiteral("resources/%1.fot").arg(name)), resourceFor(path));
        // The collection file is named after the second of its two fonts.
        if (!previous.isEmpty())
            written = written && write(out.filePath(QStringLiteral("fonts/%1.ttc").arg(name)),
                                       collectionOf(previous, font));
        // Any failed write stops the run with status 1.
        if (!written)
            return 1;
        previous = font;
    }
    return 0;
}
