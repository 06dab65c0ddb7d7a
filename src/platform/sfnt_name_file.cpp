#include "platform/sfnt_name_file.h"

#include "platform/files.h"

#include <QByteArray>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphor {

namespace {

quint32 be32(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

quint16 be16(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return quint16((quint16(u[0]) << 8) | quint16(u[1]));
}

constexpr quint32 tag(const char (&name)[5])
{
    return (quint32(uchar(name[0])) << 24) | (quint32(uchar(name[1])) << 16)
           | (quint32(uchar(name[2])) << 8) | quint32(uchar(name[3]));
}

// A name table larger than this is no font's.
constexpr quint32 MaxNameTable = 4 * 1024 * 1024;

class Descriptor
{
public:
    explicit Descriptor(const QString &path)
        : m_fd(::open(encodeFileName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    // Exactly length bytes at offset, or an empty array.
    QByteArray read(quint64 offset, quint64 length) const
    {
        QByteArray bytes(qsizetype(length), Qt::Uninitialized);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::pread(m_fd, bytes.data() + done, size_t(bytes.size() - done),
                                        off_t(offset + quint64(done)));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return QByteArray();
            done += got;
        }
        return bytes;
    }

private:
    int m_fd = -1;
};

} // namespace

std::optional<SfntNames> readSfntNamesOfFile(const QString &path)
{
    const Descriptor file(path);
    if (!file.isOpen())
        return std::nullopt;
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const auto size = quint64(st.st_size);

    // The first face of a collection.
    quint64 directory = 0;
    QByteArray header = file.read(0, 12);
    if (header.size() != 12)
        return std::nullopt;
    if (be32(header.constData()) == tag("ttcf")) {
        const QByteArray collection = file.read(0, 16);
        if (collection.size() != 16 || be32(collection.constData() + 8) == 0)
            return std::nullopt;
        directory = be32(collection.constData() + 12);
        header = file.read(directory, 12);
        if (header.size() != 12)
            return std::nullopt;
    }
    const quint32 version = be32(header.constData());
    if (version != 0x00010000u && version != tag("true") && version != tag("OTTO"))
        return std::nullopt;
    const quint16 tableCount = be16(header.constData() + 4);
    if (tableCount == 0)
        return std::nullopt;
    const QByteArray tables = file.read(directory + 12, quint64(tableCount) * 16);
    if (tables.isEmpty())
        return std::nullopt;

    bool head = false;
    bool maxp = false;
    bool glyf = false;
    bool loca = false;
    bool cff = false;
    quint64 nameOffset = 0;
    quint64 nameLength = 0;
    for (quint16 i = 0; i < tableCount; ++i) {
        const char *record = tables.constData() + qsizetype(i) * 16;
        const quint64 offset = be32(record + 8);
        const quint64 length = be32(record + 12);
        if (offset > size || length > size - offset)
            return std::nullopt;
        switch (be32(record)) {
        case tag("head"):
        case tag("bhed"):
            head = true;
            break;
        case tag("maxp"):
            maxp = true;
            break;
        case tag("glyf"):
            glyf = true;
            break;
        case tag("loca"):
            loca = true;
            break;
        case tag("CFF "):
        case tag("CFF2"):
            cff = true;
            break;
        case tag("name"):
            nameOffset = offset;
            nameLength = length;
            break;
        default:
            break;
        }
    }
    // Outlines make a font scalable; a font of bitmaps alone is not.
    if (!head || !maxp || !((glyf && loca) || cff))
        return std::nullopt;

    std::vector<SfntNameRecord> records;
    QByteArray names;
    if (nameLength >= 6 && nameLength <= MaxNameTable)
        names = file.read(nameOffset, nameLength);
    if (names.size() >= 6) {
        const quint16 count = be16(names.constData() + 2);
        const quint64 strings = be16(names.constData() + 4);
        const auto tableSize = quint64(names.size());
        for (quint16 i = 0; i < count; ++i) {
            const quint64 at = 6 + quint64(i) * 12;
            if (at + 12 > tableSize)
                break;
            const char *record = names.constData() + at;
            const quint64 length = be16(record + 8);
            const quint64 offset = strings + be16(record + 10);
            if (offset > tableSize || length > tableSize - offset)
                continue;
            records.push_back(SfntNameRecord{be16(record), be16(record + 2), be16(record + 4),
                                             be16(record + 6),
                                             QByteArrayView(names.constData() + offset, qsizetype(length))});
        }
    }

    SfntNames result;
    result.family = firstSfntName(records, {21, 16, 1});
    if (result.family.isEmpty())
        result.family = QFileInfo(path).completeBaseName();
    result.fullName = firstSfntName(records, {4});
    if (result.fullName.isEmpty()) {
        const QString style = firstSfntName(records, {2});
        result.fullName = style.isEmpty() || style.compare(QLatin1String("Regular"), Qt::CaseInsensitive) == 0
                              ? result.family
                              : result.family + QLatin1Char(' ') + style;
    }
    return result;
}

} // namespace glyphor
