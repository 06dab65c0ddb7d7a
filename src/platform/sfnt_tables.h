#pragma once

#include "platform/sfnt_name_file.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QLocale;

#include <optional>
#include <vector>

namespace glyphor {

// Big-endian values inside a byte view; nullopt when the value does not lie
// wholly inside it, whatever the offset.
std::optional<quint16> sfntU16(QByteArrayView data, quint64 at);
std::optional<quint32> sfntU32(QByteArrayView data, quint64 at);

// A four-letter table or axis tag as a number ("name" is 0x6E616D65).
constexpr quint32 sfntTag(const char (&name)[5])
{
    return (quint32(uchar(name[0])) << 24) | (quint32(uchar(name[1])) << 16)
           | (quint32(uchar(name[2])) << 8) | quint32(uchar(name[3]));
}

// A tag as text ("wght"); a NUL byte reads as a blank, other bytes that
// are no printable ASCII as "?".
QString sfntTagText(quint32 tag);

struct SfntTable
{
    quint32 tag = 0;
    quint64 offset = 0;
    quint64 length = 0;
};

// A TrueType or OpenType file or collection read with plain reads, every
// offset and length checked against the file's size.
class SfntFile
{
public:
    SfntFile() = default;
    ~SfntFile();
    SfntFile(const SfntFile &) = delete;
    SfntFile &operator=(const SfntFile &) = delete;

    // Opens a regular file and reads its header. False when the file
    // cannot be read or is no sfnt font or collection.
    bool open(const QString &path);

    quint64 size() const { return m_size; }
    bool isCollection() const { return m_collection; }
    // The number of faces: the collection's count, 1 for a single font.
    int faceCount() const { return int(m_directories.size()); }

    // The tables of face, each lying wholly inside the file; nullopt when
    // the face does not exist or a table reaches beyond the end.
    std::optional<std::vector<SfntTable>> tables(int face) const;

    // Exactly length bytes at offset, or an empty array (also when the
    // file ends first or length is above maxLength).
    QByteArray read(quint64 offset, quint64 length, quint64 maxLength = 16 * 1024 * 1024) const;

private:
    int m_fd = -1;
    quint64 m_size = 0;
    bool m_collection = false;
    std::vector<quint64> m_directories;
};

// The table with tag among tables, or nullptr.
const SfntTable *findSfntTable(const std::vector<SfntTable> &tables, quint32 tag);

// The records of a name table whose texts lie inside it; each record's
// bytes point into nameTable, which must outlive them.
std::vector<SfntNameRecord> sfntNameRecords(const QByteArray &nameTable);

// The text of name nameId for a reader of the user's language: among the
// records of every platform and language that decode to a text (blanks
// trimmed, not empty), one in the user's language (its territory's record
// first), else one in English (US first), else the first in the table.
// Windows and Unicode records come before Macintosh ones of the same
// language. Empty when no record of nameId has a text.
QString preferredSfntName(const std::vector<SfntNameRecord> &records, quint16 nameId,
                          const QLocale &user);

} // namespace glyphor
