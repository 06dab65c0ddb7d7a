#include "preview/list_file.h"

#include "platform/files.h"
#include "platform/runtime_error.h"
#include "platform/windows_1252.h"

#include <QStringDecoder>

#include <algorithm>

namespace glyphor {

namespace {

constexpr int InvalidProcedureCall = 5;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

bool isFieldEnd(QChar c)
{
    return c == u',' || isLineEnd(c);
}

QString trimBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.sliced(start, end - start).toString();
}

// The records of a text and how it ends, which appending has to know.
struct Parsed
{
    QList<ListRecord> records;
    bool openQuote = false; // the last field has no closing quote
    bool dangling = false;  // the last record had only its first field
};

class FieldReader
{
public:
    explicit FieldReader(const QString &text)
        : m_text(text)
    {
    }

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

    QString readField(bool &openQuote)
    {
        const qsizetype n = m_text.size();
        while (m_pos < n && isBlank(m_text[m_pos]))
            ++m_pos;
        if (m_pos >= n)
            return {};
        if (m_text[m_pos] == u'"') {
            const qsizetype close = m_text.indexOf(u'"', m_pos + 1);
            if (close < 0) {
                openQuote = true;
                const QString value = m_text.sliced(m_pos + 1);
                m_pos = n;
                return value;
            }
            const QString value = m_text.sliced(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            while (m_pos < n && !isFieldEnd(m_text[m_pos]))
                ++m_pos;
            skipDelimiter();
            return value;
        }
        qsizetype end = m_pos;
        while (end < n && !isFieldEnd(m_text[end]))
            ++end;
        const QString value = trimBlanks(QStringView(m_text).sliced(m_pos, end - m_pos));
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
        if (m_text[m_pos] == u'\r') {
            ++m_pos;
            if (m_pos < n && m_text[m_pos] == u'\n')
                ++m_pos;
        } else {
            ++m_pos;
        }
    }

    const QString &m_text;
    qsizetype m_pos = 0;
};

Parsed parse(const QString &text)
{
    Parsed result;
    FieldReader reader(text);
    while (!reader.onlyBlanksRemain()) {
        reader.skipBlankLines();
        ListRecord record;
        record.first = reader.readField(result.openQuote);
        if (reader.onlyBlanksRemain()) {
            result.dangling = true;
        } else {
            record.second = reader.readField(result.openQuote);
            result.dangling = false;
        }
        result.records.append(record);
    }
    return result;
}

// The text with its end completed, so that a record written after it is read
// as a record of its own and the earlier records read as before: an open
// quote is closed, a single field gets an empty second field, and the last
// record ends with a line break.
QString completedText(const QString &text)
{
    const Parsed parsed = parse(text);
    QString result = text;
    if (parsed.openQuote) {
        result += u'"';
    } else {
        // Blanks and line ends after the last field mean nothing.
        while (!result.isEmpty() && (isBlank(result.back()) || isLineEnd(result.back())))
            result.chop(1);
    }
    if (parsed.dangling)
        result += result.endsWith(u',') ? QStringLiteral("\"\"") : QStringLiteral(",\"\"");
    if (!result.isEmpty())
        result += QStringLiteral("\r\n");
    return result;
}

// A value that a hand-made unquoted field can carry: it reads back the same.
bool storableUnquoted(const QString &field)
{
    if (field.isEmpty() || isBlank(field.front()) || isBlank(field.back()))
        return false;
    if (field.front() == u'"')
        return false;
    return std::none_of(field.cbegin(), field.cend(), isFieldEnd);
}

QString formattedField(const QString &field)
{
    if (fieldCanBeStored(field))
        return u'"' + field + u'"';
    if (storableUnquoted(field))
        return field;
    throw RuntimeError(InvalidProcedureCall);
}

QByteArray readContent(const QString &path)
{
    if (!fileExists(path) && !folderExists(path))
        return {};
    if (fileExists(path) && fileLength(path) == 0)
        return {};
    return readWholeFile(path);
}

} // namespace

QString decodeListText(const QByteArray &bytes)
{
    // Stateless, so that a sequence cut off at the end counts as invalid.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(bytes);
}

QList<ListRecord> parseListRecords(const QByteArray &bytes)
{
    return parse(decodeListText(bytes)).records;
}

bool fieldCanBeStored(const QString &field)
{
    return !field.contains(u'"');
}

QByteArray formatListRecord(const ListRecord &record)
{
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
    const QString existing = decodeListText(readContent(path));
    writeFileAtomically(path, completedText(existing).toUtf8() + formatted);
}

void replaceListFile(const QString &path, const QString &scratchPath,
                     const QList<ListRecord> &records)
{
    QByteArray content;
    for (const ListRecord &record : records)
        content += formatListRecord(record);
    try {
        writeFileAtomically(scratchPath, content);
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
