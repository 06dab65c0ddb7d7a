#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;
class QPagedPaintDevice;
class QTemporaryDir;

namespace glyphor {

// A long document written out in parts. Qt's PDF writer keeps every font it
// has drawn with, and the data of each, until its document ends; a document
// written as several PDF files lets go of a part's fonts when the part ends.
// The parts are joined into one PDF when the document is complete. The part
// files lie in a private temporary folder that goes with the object.
class PdfParts
{
public:
    // Pages of pageTwips (width and height in twips), no margins.
    explicit PdfParts(const QSizeF &pageTwips);
    ~PdfParts();
    PdfParts(const PdfParts &) = delete;
    PdfParts &operator=(const PdfParts &) = delete;

    // Writes the next part: paint draws its pages on the device it is given
    // and returns false when it could not. Raises RuntimeError when the part
    // could not be written (75, or 61 for a full disk).
    void WritePart(const std::function<bool(QPagedPaintDevice &)> &paint);
    int PartCount() const { return m_parts; }

    // Joins the parts, in order, into one PDF file in the private folder and
    // returns its path. Raises RuntimeError when it cannot be written.
    QString Join();

private:
    QString partPath(int part) const;

    QSizeF m_page;
    std::unique_ptr<QTemporaryDir> m_folder;
    int m_parts = 0;
};

// Joins PDF files written by Qt into one: the pages of part 0, then those of
// part 1, and so on. part(i) gives the bytes of part i; parts are read one at
// a time. Objects are numbered anew, the parts' page trees hang under one
// root, and every font subset gets a tag of its own. Returns false,
// having written what it had, when a part is not a PDF of that form (a
// classic cross-reference table, a catalog and a page tree).
bool JoinPdfParts(int count, const std::function<QByteArray(int)> &part, QIODevice &out);

} // namespace glyphor
