/*
 * Splits a long print document into separate PDF files in a private temporary folder, then splices
 * them into one PDF. PdfParts writes each part with QPdfWriter, and Join reads the parts back one
 * at a time and hands them to JoinPdfParts. Joiner uses readIndex, which is built on Lexer, to
 * read each part's cross-reference table and trailer. It then copies every object with its number
 * shifted by a running base and its font subset tags renamed. Last it writes a joined page tree
 * and catalog as objects 1 and 2, and a new table. start, then addPart for each part in order,
 * then finish must be called in that order, since m_offsets and m_written record where each joined
 * object lands.
 */
#include "platform/pdf_parts.h"

#include "platform/files.h"
#include "platform/leftovers.h"
#include "platform/runtime_error.h"

#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace glyphor {

namespace {

// PDF whitespace, which includes NUL.
bool isWhite(char c)
{
    return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool isDelimiter(char c)
{
    // NUL is excluded because strchr would otherwise match the string's own terminator.
    return c != '\0' && std::strchr("()<>[]{}/%", c) != nullptr;
}

// begin and end are byte offsets into the lexed data; End means nothing is left before the lexer's
// limit.
struct Token
{
    enum Kind { Integer, Name, Keyword, Other, End, Bad };
    Kind kind = End;
    qsizetype begin = 0;
    qsizetype end = 0;
    qint64 value = 0; // of an Integer
};

// The tokens of PDF syntax between from and to: numbers, names, keywords,
// strings and the delimiters of dictionaries and arrays. Whitespace and
// comments lie between tokens.
class Lexer
{
public:
    // The lexer keeps a reference to data, so data must outlive it; to is clamped to the data's
    // size.
    Lexer(const QByteArray &data, qsizetype from, qsizetype to)
        : m_data(data), m_pos(from), m_to(std::min(to, data.size()))
    {
    }

    Token next()
    {
        skipSpace();
        Token token;
        token.begin = m_pos;
        if (m_pos >= m_to)
            return token;
        const char c = m_data[m_pos];
        if (c == '(') {
            // A whole literal string is one token; it is Bad when its parentheses do not close
            // before the limit.
            token.kind = skipString() ? Token::Other : Token::Bad;
        } else if (c == '<' && peek(1) == '<') {
            m_pos += 2;
            token.kind = Token::Other;
        } else if (c == '>' && peek(1) == '>') {
            m_pos += 2;
            token.kind = Token::Other;
        } else if (c == '<') {
            while (m_pos < m_to && m_data[m_pos] != '>')
                ++m_pos;
            token.kind = m_pos < m_to ? Token::Other : Token::Bad;
            ++m_pos;
        } else if (c == '/') {
            ++m_pos;
            skipRegular();
            token.kind = Token::Name;
        } else if (isDelimiter(c)) {
            ++m_pos;
            // A stray closing ')' or '>' means the text is not PDF syntax the lexer can follow.
            token.kind = c == ')' || c == '>' ? Token::Bad : Token::Other;
        } else {
            // Any other run of regular characters is a keyword unless it is all digits. Signed or
            // real numbers such as "-1" or "0.5" stay keywords.
            skipRegular();
            token.kind = Token::Keyword;
            bool digits = true;
            qint64 value = 0;
            for (qsizetype i = token.begin; i < m_pos && digits; ++i) {
                const char d = m_data[i];
                // The bound is checked before each multiply, so long digit runs stop counting as
                // integers instead of overflowing. For "12" the value goes 1, then 12.
                digits = d >= '0' && d <= '9' && value < (qint64(1) << 40);
                value = value * 10 + (d - '0');
            }
            if (digits) {
                token.kind = Token::Integer;
                token.value = value;
            }
        }
        // Clamped because the hex-string branch can step past m_to.
        token.end = std::min(m_pos, m_to);
        return token;
    }

    // Exact byte comparison, so "R" does not match "Ro".
    bool keywordIs(const Token &token, const char *word) const
    {
        const qsizetype length = qsizetype(std::strlen(word));
        return token.kind == Token::Keyword && token.end - token.begin == length
               && std::memcmp(m_data.constData() + token.begin, word, size_t(length)) == 0;
    }

    bool nameIs(const Token &token, const char *name) const
    {
        const qsizetype length = qsizetype(std::strlen(name));
        return token.kind == Token::Name && token.end - token.begin == length
               && std::memcmp(m_data.constData() + token.begin, name, size_t(length)) == 0;
    }

    qsizetype pos() const { return m_pos; }

private:
    // Past the limit it gives NUL, which matches neither '<' nor '>'.
    char peek(qsizetype ahead) const { return m_pos + ahead < m_to ? m_data[m_pos + ahead] : '\0'; }

    void skipSpace()
    {
        while (m_pos < m_to) {
            const char c = m_data[m_pos];
            // A comment runs to the end of its line. A '%' inside a string never reaches here,
            // since strings are skipped whole.
            if (c == '%') {
                while (m_pos < m_to && m_data[m_pos] != '\n' && m_data[m_pos] != '\r')
                    ++m_pos;
            } else if (isWhite(c)) {
                ++m_pos;
            } else {
                return;
            }
        }
    }

    void skipRegular()
    {
        while (m_pos < m_to && !isWhite(m_data[m_pos]) && !isDelimiter(m_data[m_pos]))
            ++m_pos;
    }

    // Counts the nesting of unescaped parentheses, and a backslash skips the byte after it. For
    // "(a(b)c)" the depth goes 1, 2, 1, 0 and the string ends.
    bool skipString()
    {
        int depth = 0;
        while (m_pos < m_to) {
            const char c = m_data[m_pos++];
            if (c == '\\')
                ++m_pos;
            else if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0)
                return m_pos <= m_to;
        }
        return false;
    }

    const QByteArray &m_data;
    qsizetype m_pos;
    qsizetype m_to;
};

// A reference "n g R" to object n.
struct Reference
{
    qint64 object = -1; // -1: not a reference
};

// Reads "n g R" from lexer; object -1 when the next tokens are not one.
Reference readReference(Lexer &lexer)
{
    // Three tokens are consumed whatever they are, so callers that must keep their place pass a
    // copy of their lexer.
    const Token number = lexer.next();
    const Token generation = lexer.next();
    const Token r = lexer.next();
    if (number.kind == Token::Integer && generation.kind == Token::Integer && lexer.keywordIs(r, "R"))
        return Reference{number.value};
    return Reference{};
}

// What one part holds, found from its cross-reference table and trailer.
struct PartIndex
{
    // Entries at or past the table's own offset are also -1, so every object start lies before
    // xref.
    std::vector<qint64> offsets; // by object number; -1 for a free entry
    // Byte offset of the "xref" keyword, as given after startxref.
    qint64 xref = 0;
    // Object numbers, -1 when not found.
    qint64 root = -1;
    qint64 info = -1;
    qint64 pages = -1;
    qint64 pageCount = 0;
};

// Finds the value reference of the first key in the dictionary at the
// start of [from, to); -1 when it has none.
qint64 referenceOfKey(const QByteArray &data, qsizetype from, qsizetype to, const char *key)
{
    // Stops at stream or endobj so a key in a later object is not taken. A key whose value is not
    // a reference is passed over and the scan goes on. The key includes its '/'.
    Lexer lexer(data, from, to);
    for (Token token = lexer.next(); token.kind != Token::End && token.kind != Token::Bad; token = lexer.next()) {
        if (lexer.keywordIs(token, "stream") || lexer.keywordIs(token, "endobj"))
            break;
        if (lexer.nameIs(token, key)) {
            // A copy, so a failed reference read does not swallow tokens the scan still needs.
            Lexer value = lexer;
            const Reference reference = readReference(value);
            if (reference.object >= 0)
                return reference.object;
        }
    }
    return -1;
}

qint64 integerOfKey(const QByteArray &data, qsizetype from, qsizetype to, const char *key)
{
    Lexer lexer(data, from, to);
    for (Token token = lexer.next(); token.kind != Token::End && token.kind != Token::Bad; token = lexer.next()) {
        if (lexer.keywordIs(token, "stream") || lexer.keywordIs(token, "endobj"))
            break;
        if (lexer.nameIs(token, key)) {
            const Token value = lexer.next();
            // Only the first occurrence of the key counts; a value that is not an integer gives
            // -1.
            return value.kind == Token::Integer ? value.value : -1;
        }
    }
    return -1;
}

bool readIndex(const QByteArray &data, PartIndex &index)
{
    // The last startxref decides, so only the final cross-reference table is read.
    const qsizetype start = data.lastIndexOf("startxref");
    if (start < 0)
        return false;
    // 9 is the length of "startxref".
    Lexer tail(data, start + 9, data.size());
    const Token xref = tail.next();
    // The table's offset must lie inside the data.
    if (xref.kind != Token::Integer || xref.value >= data.size())
        return false;
    index.xref = xref.value;
    // Bounded by startxref, so the table and the trailer are read from the bytes before it.
    Lexer lexer(data, qsizetype(xref.value), start);
    if (!lexer.keywordIs(lexer.next(), "xref"))
        return false;
    Token token = lexer.next();
    while (token.kind == Token::Integer) {
        const Token count = lexer.next();
        // The cap of a million entries bounds the resize below. For example, the subsection "0 6"
        // covers objects 0 to 5.
        if (count.kind != Token::Integer || token.value + count.value > 1000000)
            return false;
        for (qint64 n = token.value; n < token.value + count.value; ++n) {
            const Token offset = lexer.next();
            const Token generation = lexer.next();
            const Token use = lexer.next();
            if (offset.kind != Token::Integer || generation.kind != Token::Integer)
                return false;
            if (index.offsets.size() <= std::size_t(n))
                index.offsets.resize(std::size_t(n) + 1, -1);
            const bool inUse = lexer.keywordIs(use, "n");
            if (!inUse && !lexer.keywordIs(use, "f"))
                return false;
            // Keeping every start below xref lets addPart use xref as the end of the last object.
            index.offsets[std::size_t(n)] = inUse && offset.value < xref.value ? offset.value : -1;
        }
        token = lexer.next();
    }
    if (!lexer.keywordIs(token, "trailer"))
        return false;
    index.root = referenceOfKey(data, token.end, start, "/Root");
    index.info = referenceOfKey(data, token.end, start, "/Info");
    // Object 0 and numbers outside the table give -1.
    const auto objectStart = [&](qint64 object) -> qsizetype {
        return object > 0 && std::size_t(object) < index.offsets.size() ? index.offsets[std::size_t(object)] : -1;
    };
    const qsizetype catalog = objectStart(index.root);
    if (catalog < 0)
        return false;
    // Searched up to the table, but the search stops at the catalog's own endobj.
    index.pages = referenceOfKey(data, catalog, qsizetype(index.xref), "/Pages");
    const qsizetype pages = objectStart(index.pages);
    if (pages < 0)
        return false;
    // A missing or negative count becomes 0.
    index.pageCount = std::max<qint64>(0, integerOfKey(data, pages, qsizetype(index.xref), "/Count"));
    return true;
}

// The n-th subset tag of a joined document: six capital letters.
QByteArray subsetTag(qint64 n)
{
    // Base 26 with the last letter the least significant: 0 gives AAAAAA and 27 gives AAAABB.
    QByteArray letters(6, 'A');
    for (int i = 5; i >= 0; --i) {
        letters[i] = char('A' + n % 26);
        n /= 26;
    }
    return letters;
}

class Joiner
{
public:
    // out must outlive the Joiner.
    explicit Joiner(QIODevice &out) : m_out(out) {}

    // m_offsets is indexed by joined object number. Entry 0 is the head of the free list, and 1
    // and 2 are filled by finish.
    bool start()
    {
        // Objects 1 and 2 are the joined page tree and catalog, written last.
        m_offsets.assign(3, 0);
        // The version line, then a comment line of bytes above 127 marking the file as binary.
        return write(QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"));
    }

    bool addPart(int part, const QByteArray &data)
    {
        PartIndex index;
        if (!readIndex(data, index))
            return false;
        // A part's object n becomes base + n. For the first part m_offsets has 3 entries, so base
        // is 2 and its object 1 becomes 3.
        const qint64 base = qint64(m_offsets.size()) - 1;
        // An object ends where the next start begins, and the table's offset closes the last
        // object.
        std::vector<qint64> starts;
        for (const qint64 offset : index.offsets)
            if (offset >= 0)
                starts.push_back(offset);
        starts.push_back(index.xref);
        std::sort(starts.begin(), starts.end());

        // A part's tags say nothing about another part's: each subset gets
        // a tag of its own in the joined document.
        m_tags.clear();
        // Free entries also get numbers, so the rule base + n holds for every reference.
        for (std::size_t object = 1; object < index.offsets.size(); ++object) {
            const qint64 number = base + qint64(object);
            // The offset is recorded before the object is written, for finish's table.
            m_offsets.push_back(m_written);
            const qint64 offset = index.offsets[object];
            QByteArray text = QByteArray::number(number) + " 0 obj\n";
            // Free entries and the part's catalog become null objects, which keeps the numbering.
            if (offset < 0 || qint64(object) == index.root) {
                // The part's catalog gives way to the joined one.
                text += "null\nendobj\n";
            } else {
                // Never end(): offset is below xref, and xref is in starts.
                const qint64 end = *std::upper_bound(starts.begin(), starts.end(), offset);
                if (!copyObject(data, qsizetype(offset), qsizetype(end), qint64(object), base,
                                qint64(index.offsets.size()), text))
                    return false;
                // The part's page tree is hung under the joined tree by inserting /Parent right
                // after its first "<<".
                if (qint64(object) == index.pages) {
                    const qsizetype open = text.indexOf("<<");
                    if (open < 0)
                        return false;
                    text.insert(open + 2, "\n/Parent 1 0 R");
                }
            }
            if (!write(text))
                return false;
        }
        m_kids.push_back(base + index.pages);
        m_pageCount += index.pageCount;
        // Only part 0's Info dictionary, with its title and creator, is kept.
        if (part == 0 && index.info > 0 && std::size_t(index.info) < index.offsets.size())
            m_info = base + index.info;
        return true;
    }

    // The joined page tree lists each part's tree as a kid, and /Count sums the parts' counts.
    bool finish()
    {
        QByteArray tree = "<<\n/Type /Pages\n/Kids [";
        for (const qint64 kid : m_kids)
            tree += ' ' + QByteArray::number(kid) + " 0 R";
        tree += " ]\n/Count " + QByteArray::number(m_pageCount) + "\n>>";
        m_offsets[1] = m_written;
        if (!write("1 0 obj\n" + tree + "\nendobj\n"))
            return false;
        m_offsets[2] = m_written;
        if (!write("2 0 obj\n<<\n/Type /Catalog\n/Pages 1 0 R\n>>\nendobj\n"))
            return false;
        const qint64 xref = m_written;
        // Each table entry is exactly 20 bytes: ten offset digits, a space, five generation
        // digits, a space, the type letter, a space and a newline.
        QByteArray table = "xref\n0 " + QByteArray::number(qint64(m_offsets.size())) + "\n0000000000 65535 f \n";
        for (std::size_t i = 1; i < m_offsets.size(); ++i)
            table += QByteArray::number(m_offsets[i]).rightJustified(10, '0') + " 00000 n \n";
        table += "trailer\n<<\n/Size " + QByteArray::number(qint64(m_offsets.size())) + "\n";
        // /Info is left out when part 0 had none.
        if (m_info > 0)
            table += "/Info " + QByteArray::number(m_info) + " 0 R\n";
        table += "/Root 2 0 R\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return write(table);
    }

private:
    // A short write is a failure. Offsets are counted from the first byte the Joiner writes, so
    // out should start at its beginning.
    bool write(const QByteArray &bytes)
    {
        if (m_out.write(bytes) != bytes.size())
            return false;
        m_written += bytes.size();
        return true;
    }

    // The tag that stands for the part's subset tag `tag` in the joined
    // document; the same tag within a part names the same subset.
    QByteArray joinedTag(const QByteArray &tag)
    {
        // m_tags is cleared for each part while m_tagCount keeps growing, so tags are consistent
        // within a part and distinct across parts.
        const auto found = m_tags.find(tag);
        if (found != m_tags.end())
            return found->second;
        return m_tags.emplace(tag, subsetTag(m_tagCount++)).first->second;
    }

    // The object at [from, to) of a part, with its references numbered anew
    // and its font subset tags made distinct from every other part's; a
    // stream's data is copied as it is.
    bool copyObject(const QByteArray &data, qsizetype from, qsizetype to, qint64 object, qint64 base,
                    qint64 size, QByteArray &text)
    {
        Lexer lexer(data, from, to);
        const Token number = lexer.next();
        const Token generation = lexer.next();
        // The header must read "n g obj" with n matching the table's object number.
        if (number.kind != Token::Integer || number.value != object || generation.kind != Token::Integer
            || !lexer.keywordIs(lexer.next(), "obj"))
            return false;
        // The bytes between tokens, such as whitespace and comments, are copied as they are.
        qsizetype copied = lexer.pos();
        // The output positions and values of the last two tokens, to number
        // "n g R" anew when its R comes.
        struct Seen
        {
            bool integer = false;
            qint64 value = 0;
            qsizetype at = 0;
        };
        Seen before, last;
        for (;;) {
            const Token token = lexer.next();
            if (token.kind == Token::End || token.kind == Token::Bad)
                return false;
            text.append(data.constData() + copied, token.begin - copied);
            copied = token.end;
            if (lexer.keywordIs(token, "stream")) {
                // Stream bytes are not tokens, so everything up to the last endobj that ends by to
                // is copied raw. Any references in the stream's dictionary before "stream" are
                // already renumbered.
                const qsizetype endObject = data.lastIndexOf("endobj", to - 6);
                if (endObject < token.begin)
                    return false;
                text.append(data.constData() + token.begin, endObject + 6 - token.begin);
                text += '\n';
                return true;
            }
            const qsizetype at = text.size();
            // The "n g " already written is cut off and replaced. With base 2, "5 0 R" becomes "7
            // 0 R"; a number outside the part's table becomes null.
            if (lexer.keywordIs(token, "R") && before.integer && last.integer) {
                text.truncate(before.at);
                if (before.value >= 1 && before.value < size)
                    text += QByteArray::number(base + before.value) + " 0 R";
                else
                    text += "null";
                before = last = Seen{};
                continue;
            }
            QByteArray piece(data.constData() + token.begin, token.end - token.begin);
            // A subset font name "/ABCDEF+Name": six capitals after the '/', then '+', then at
            // least one more byte.
            if (token.kind == Token::Name && piece.size() > 8 && piece[7] == '+'
                && std::all_of(piece.begin() + 1, piece.begin() + 7, [](char c) { return c >= 'A' && c <= 'Z'; }))
                piece.replace(1, 6, joinedTag(piece.mid(1, 6)));
            text += piece;
            if (lexer.keywordIs(token, "endobj")) {
                text += '\n';
                return true;
            }
            // Slides the window of the last two tokens; a reference just written resets it
            // instead.
            before = last;
            last = Seen{token.kind == Token::Integer, token.value, at};
        }
    }

    QIODevice &m_out;
    qint64 m_written = 0;
    std::vector<qint64> m_offsets;
    // The joined number of each part's page tree, in part order.
    std::vector<qint64> m_kids;
    qint64 m_pageCount = 0;
    qint64 m_info = -1;
    std::map<QByteArray, QByteArray> m_tags; // of the part being copied
    qint64 m_tagCount = 0;
};

} // namespace

// Stops at the first failure; part(i) is called once for each part, in order.
bool JoinPdfParts(int count, const std::function<QByteArray(int)> &part, QIODevice &out)
{
    Joiner joiner(out);
    if (!joiner.start())
        return false;
    for (int i = 0; i < count; ++i) {
        if (!joiner.addPart(i, part(i)))
            return false;
    }
    return joiner.finish();
}

// The folder is made here from the print template, so a killed run's parts can be removed at the
// next start; its validity is checked in WritePart.
PdfParts::PdfParts(const QSizeF &pageTwips) : m_page(pageTwips), m_folder(std::make_unique<QTemporaryDir>(PrintFolderTemplate())) {}

PdfParts::~PdfParts() = default;

QString PdfParts::partPath(int part) const
{
    return m_folder->filePath(QStringLiteral("part-%1.pdf").arg(part));
}

void PdfParts::WritePart(const std::function<bool(QPagedPaintDevice &)> &paint)
{
    if (!m_folder->isValid())
        throw RuntimeError(Err::PathFileAccessError);
    const QString path = partPath(m_parts);
    {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("Glyphor"));
        writer.setTitle(QStringLiteral("Glyphor"));
        // Twips divided by 20 give points: 12240 by 15840 twips is a page of 612 by 792 points.
        writer.setPageLayout(
            QPageLayout(QPageSize(m_page / 20.0, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
        if (!paint(writer))
            throw RuntimeError(Err::PathFileAccessError);
    }
    // A missing or empty part file is taken as a full disk.
    if (!fileExists(path) || fileLength(path) <= 0)
        throw RuntimeError(Err::DiskFull);
    // Counted only once written, so a failed part is not joined.
    ++m_parts;
}

QString PdfParts::Join()
{
    const QString path = m_folder->filePath(QStringLiteral("joined.pdf"));
    QFile out;
    // NewOnly makes a second Join in the same folder fail.
    if (!openFile(out, path, QIODevice::WriteOnly | QIODevice::NewOnly))
        throw RuntimeError(Err::PathFileAccessError);
    const bool joined = JoinPdfParts(m_parts, [this](int i) { return readWholeFile(partPath(i)); }, out);
    // Flush and close errors are checked first, so a failed write reports a full disk rather than
    // an access error.
    const bool flushed = out.flush();
    out.close();
    if (!flushed || out.error() != QFileDevice::NoError)
        throw RuntimeError(Err::DiskFull);
    if (!joined)
        throw RuntimeError(Err::PathFileAccessError);
    return path;
}

} // namespace glyphor
