#include "base/list_file.h"

#include "platform/files.h"
#include "platform/runtime_error.h"
#include "platform/windows_1252.h"

#include <QStringDecoder>

#include <algorithm>

namespace glyphor {

namespace {

// A UTF-8 byte-order mark. It counts as one only at the very start of a file;
// anywhere else the same bytes are a record's own (U+FEFF).
constexpr QByteArrayView ByteOrderMark("\xef\xbb\xbf");

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

bool isFieldEnd(char c)
{
    return c == ',' || isLineEnd(c);
}

QByteArray trimBlanks(QByteArrayView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.sliced(start, end - start).toByteArray();
}

bool isValidUtf8(const QByteArray &bytes)
{
    // Stateless, so that a sequence cut off at the end counts as invalid.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = utf8.decode(bytes);
    return !utf8.hasError();
}

// A field's text keeps a leading U+FEFF: only the file's start has a
// byte-order mark, and the reader has already passed it.
QString fromUtf8Field(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(bytes);
}

// A record's fields as they stand in the file, and where the record stands.
struct RawRecord
{
    QByteArray first;
    QByteArray second;
    qsizetype start = 0;
    qsizetype end = 0;
    // The record ends with its line break, so its bytes can stand on their
    // own before any other record.
    bool complete = false;
};

// The records of a file's bytes and how it ends, which appending has to know.
// The delimiters are ASCII, which both UTF-8 and Windows-1252 keep as single
// bytes that no other character uses, so the bytes are split before any
// record is decoded.
struct Parsed
{
    QList<RawRecord> records;
    bool openQuote = false; // the last field has no closing quote
    bool dangling = false;  // the last record had only its first field
};

class FieldReader
{
public:
    // fileStart: the text is a whole file, which may begin with a byte-order
    // mark; otherwise it stands somewhere after the start.
    FieldReader(const QByteArray &text, bool fileStart)
        : m_text(text)
    {
        if (fileStart && m_text.startsWith(ByteOrderMark))
            m_pos = ByteOrderMark.size();
    }

    qsizetype position() const { return m_pos; }

    // Blank lines between records mean nothing.
    void skipBlankLines()
    {
        while (m_pos < m_text.size() && (isBlank(m_text[m_pos]) || isLineEnd(m_text[m_pos])))
            ++m_pos;
    }

    bool onlyBlanksRemain() const
    {
        qsizetype p = m_pos;
        while (p < m_text.size() && (isBlank(m_text[p]) || isLineEnd(m_text[p])))
            ++p;
        return p >= m_text.size();
    }

    bool endedWithLineBreak() const { return m_pos > 0 && isLineEnd(m_text[m_pos - 1]); }

    QByteArray readField(bool &openQuote)
    {
        const qsizetype n = m_text.size();
        while (m_pos < n && isBlank(m_text[m_pos]))
            ++m_pos;
        if (m_pos >= n)
            return {};
        if (m_text[m_pos] == '"') {
            const qsizetype close = m_text.indexOf('"', m_pos + 1);
            if (close < 0) {
                openQuote = true;
                const QByteArray value = m_text.sliced(m_pos + 1);
                m_pos = n;
                return value;
            }
            const QByteArray value = m_text.sliced(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            while (m_pos < n && !isFieldEnd(m_text[m_pos]))
                ++m_pos;
            skipDelimiter();
            return value;
        }
        qsizetype end = m_pos;
        while (end < n && !isFieldEnd(m_text[end]))
            ++end;
        const QByteArray value = trimBlanks(QByteArrayView(m_text).sliced(m_pos, end - m_pos));
        m_pos = end;
        skipDelimiter();
        return value;
    }

private:
    // A comma, or one line end: CR LF, a lone LF or a lone CR.
    void skipDelimiter()
    {
        const qsizetype n = m_text.size();
        if (m_pos >= n)
            return;
        if (m_text[m_pos] == '\r') {
            ++m_pos;
            if (m_pos < n && m_text[m_pos] == '\n')
                ++m_pos;
        } else {
            ++m_pos;
        }
    }

    const QByteArray &m_text;
    qsizetype m_pos = 0;
};

Parsed parse(const QByteArray &text, bool fileStart = true)
{
    Parsed result;
    FieldReader reader(text, fileStart);
    while (!reader.onlyBlanksRemain()) {
        const qsizetype previousEnd = reader.position();
        reader.skipBlankLines();
        RawRecord record;
        // Blanks that begin the record's line belong to its bytes.
        record.start = reader.position();
        while (record.start > previousEnd && isBlank(text[record.start - 1]))
            --record.start;
        record.first = reader.readField(result.openQuote);
        if (reader.onlyBlanksRemain()) {
            result.dangling = true;
        } else {
            record.second = reader.readField(result.openQuote);
            result.dangling = false;
            record.complete = !result.openQuote && reader.endedWithLineBreak();
        }
        record.end = reader.position();
        result.records.append(record);
    }
    return result;
}

// Each record is decoded on its own, so records added to an older file in
// UTF-8 and the older records in Windows-1252 all read as written.
ListRecord decoded(const RawRecord &raw, const QByteArray &text)
{
    ListRecord record;
    if (isValidUtf8(raw.first) && isValidUtf8(raw.second)) {
        record.first = fromUtf8Field(raw.first);
        record.second = fromUtf8Field(raw.second);
    } else {
        record.first = decodeWindows1252(raw.first);
        record.second = decodeWindows1252(raw.second);
    }
    if (raw.complete)
        record.source = text.sliced(raw.start, raw.end - raw.start);
    return record;
}

// The bytes with their end completed, so that a record written after them is
// read as a record of its own and the earlier records read as before: an open
// quote is closed, a single field gets an empty second field, and the last
// record ends with a line break.
QByteArray completedText(const QByteArray &text)
{
    const Parsed parsed = parse(text);
    QByteArray result = text;
    if (parsed.openQuote) {
        result += '"';
    } else {
        // Blanks and line ends after the last field mean nothing.
        while (!result.isEmpty() && (isBlank(result.back()) || isLineEnd(result.back())))
            result.chop(1);
    }
    if (parsed.dangling)
        result += result.endsWith(',') ? QByteArrayLiteral("\"\"") : QByteArrayLiteral(",\"\"");
    if (!result.isEmpty())
        result += "\r\n";
    return result;
}

// A value that a hand-made unquoted field can carry: it reads back the same.
bool storableUnquoted(const QString &field)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    if (field.isEmpty() || blank(field.front()) || blank(field.back()))
        return false;
    if (field.front() == u'"')
        return false;
    return std::none_of(field.cbegin(), field.cend(),
                        [](QChar c) { return c == u',' || c == u'\r' || c == u'\n'; });
}

QString formattedField(const QString &field)
{
    if (fieldCanBeStored(field))
        return u'"' + field + u'"';
    if (storableUnquoted(field))
        return field;
    throw RuntimeError(Err::InvalidProcedureCall);
}

// A file's content that starts with the bytes of a byte-order mark gets one
// of its own in front, so that those bytes stay the first record's.
QByteArray withByteOrderMarkKept(const QByteArray &content)
{
    return content.startsWith(ByteOrderMark) ? ByteOrderMark.toByteArray() + content : content;
}

QByteArray readContent(const QString &path)
{
    if (!fileExists(path) && !folderExists(path))
        return {};
    // A FIFO, a device or a socket is no list: read as unreadable, and so
    // never replaced by a file when a record is added.
    if (fileExists(path) && !regularFileExists(path))
        throw RuntimeError(Err::PathFileAccessError);
    if (fileExists(path) && fileLength(path) == 0)
        return {};
    return readWholeFile(path);
}

} // namespace

QList<ListRecord> parseListRecords(const QByteArray &bytes)
{
    QList<ListRecord> records;
    for (const RawRecord &raw : parse(bytes).records)
        records.append(decoded(raw, bytes));
    return records;
}

bool fieldCanBeStored(const QString &field)
{
    return !field.contains(u'"');
}

QByteArray formatListRecord(const ListRecord &record)
{
    // A record read from a file is written back exactly as it stood, unless
    // its fields were changed since.
    if (!record.source.isEmpty()) {
        const Parsed parsed = parse(record.source, false);
        if (parsed.records.size() == 1 && decoded(parsed.records.front(), record.source) == record)
            return record.source;
    }
    return (formattedField(record.first) + u',' + formattedField(record.second)
            + QStringLiteral("\r\n"))
        .toUtf8();
}

QList<ListRecord> readListFile(const QString &path)
{
    return parseListRecords(readContent(path));
}

void readListFile(const QString &path, int limit,
                  const std::function<void(const ListRecord &)> &take)
{
    const QList<ListRecord> records = readListFile(path);
    const qsizetype handed = std::min<qsizetype>(records.size(), std::max(limit, 0));
    for (qsizetype i = 0; i < handed; ++i)
        take(records[i]);
    if (records.size() > handed)
        throw RuntimeError(Err::SubscriptOutOfRange);
}

void appendListRecord(const QString &path, const ListRecord &record)
{
    const QByteArray formatted = formatListRecord(record);
    // Existing content that begins with a byte-order mark begins with the
    // file's own.
    const QByteArray existing = completedText(readContent(path));
    writeFileAtomically(path, existing.isEmpty() ? withByteOrderMarkKept(formatted) : existing + formatted);
}

void replaceListFile(const QString &path, const QString &scratchPath,
                     const QList<ListRecord> &records)
{
    QByteArray content;
    for (const ListRecord &record : records)
        content += formatListRecord(record);
    try {
        writeFileAtomically(scratchPath, withByteOrderMarkKept(content));
        // A list file that is a symbolic link keeps being one: the new
        // records go to the file it points to.
        renameFile(scratchPath, linkTarget(path));
    } catch (const RuntimeError &) {
        if (fileExists(scratchPath)) {
            try {
                deleteFile(scratchPath);
            } catch (const RuntimeError &) {
                // The scratch file is rewritten from scratch next time.
            }
        }
        throw;
    }
}

} // namespace glyphor
