#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The list files beside the program (text.txt: title and text; url.txt: site
// name and address). Each record is two fields, each written in double quotes,
// separated by a comma and ended by CR LF, with nothing escaped:
//     "first","second"<CR><LF>
// Records are written in UTF-8. Each record is decoded on its own: valid UTF-8
// as UTF-8, else as Windows-1252, so older files and older files with newer
// records appended still load; a rewrite keeps every other record's bytes.
// A UTF-8 byte-order mark counts only at the very start of the file; the
// same bytes anywhere else are a field's own U+FEFF.
namespace glyphor {

struct ListRecord
{
    QString first;
    QString second;
    // The record's bytes as read from a file, line break included; empty for
    // a new record or one whose end was hand-edited. Writing the record
    // again writes these bytes while they still read as first and second.
    QByteArray source{};

    // Records are equal when their fields are: the bytes are only how the
    // record was stored.
    friend bool operator==(const ListRecord &a, const ListRecord &b)
    {
        return a.first == b.first && a.second == b.second;
    }
};

// The most records a list dialog loads; one more raises error 9.
inline constexpr int ListDialogLimit = 250;

// Splits a file's bytes into records, two fields at a time to the end:
// - a field that starts with a double quote (after leading blanks) ends at the
//   next double quote; everything between, commas and line breaks included,
//   is its value, and the reader then moves past the next comma or line end;
//   a missing closing quote lets the field run to the end of the file;
// - a hand-made field without quotes ends at the next comma or line end and
//   loses its surrounding blanks;
// - blank lines between records and blanks at the end are not records; a
//   single field left at the end gives a record with an empty second field;
// - each record is decoded on its own (UTF-8 if valid, else Windows-1252).
QList<ListRecord> parseListRecords(const QByteArray &bytes);

// False for a typed title, text, name or address that the format cannot
// carry: one that contains a double quote.
bool fieldCanBeStored(const QString &field);

// One record as written to a file after another record: its source bytes
// when it was read from a file, is unchanged and its bytes read back as the
// same fields there, else UTF-8 encoded. (A file whose first record's bytes
// begin like a byte-order mark is written with a byte-order mark in front.)
// A field read from a hand-made unquoted field that holds a double quote is
// written back without quotes, so it reads back the same; any other field
// with a double quote raises error 5, since it would corrupt the records
// after it.
QByteArray formatListRecord(const ListRecord &record);

// Every record of the file; a missing file or one of length 0 has none.
// Other failures raise RuntimeError.
QList<ListRecord> readListFile(const QString &path);

// Hands the records of the file to take in file order. After limit records
// have been handed over, a further record raises error 9 (subscript out of
// range), so the caller keeps the records it was given and reports the error.
void readListFile(const QString &path, int limit,
                  const std::function<void(const ListRecord &)> &take);

// Adds one record at the end of the file, creating it when missing. The new
// content replaces the file in one step, so a failure (a full disk) leaves
// the old file as it was. A hand-edited end (no final line break, an open
// quote, a single field) is completed first so the new record stands on its
// own; the records already there keep their bytes.
void appendListRecord(const QString &path, const ListRecord &record);

// Writes the records to scratchPath completely, then renames it over path in
// one step: path holds either its old or its new records, never a part. On
// failure path is unchanged, scratchPath is removed and the error is raised.
void replaceListFile(const QString &path, const QString &scratchPath,
                     const QList<ListRecord> &records);

} // namespace glyphor
