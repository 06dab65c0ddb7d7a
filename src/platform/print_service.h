#pragma once

#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;

namespace glyphor {

// Where a print job went.
struct PrintOutcome
{
    enum class Kind { Printer, File };
    Kind kind = Kind::File;
    QString where; // the printer's name or the PDF file's full path
    // The printer did not take the job, or the print system did not answer
    // in time; the pages were saved in where instead, so they are not lost.
    bool printerFailed = false;
    // The user cancelled while the job was being handed over; the pages were
    // saved in where.
    bool cancelled = false;
    QString printerName;  // the printer that failed
    QString printerError; // the print system's own reason
};

// Draws every page on the device it is given; false when it could not.
using PaintPages = std::function<bool(QPagedPaintDevice &)>;
// Called every few tens of milliseconds while a job is handed over to the
// print system: lets pending events run (so the window keeps answering) and
// returns true when the user asked to cancel. May be empty.
using HandOverWait = std::function<bool()>;

// The printer: the one chosen in the print set-up dialog, else the system's
// default printer, else a PDF file in the documents folder.
class PrintService
{
public:
    virtual ~PrintService() = default;

    // Width and height, in twips, of the paper the next job is printed on.
    virtual QSizeF PageSizeTwips() = 0;

    // The system's print set-up dialog, modal. The printer and paper chosen
    // there are used by later jobs of this run of the program. Failures
    // close it without a message.
    virtual void PrinterSetup() = 0;

    // Sends one job. paint draws every page on the device it is given (its
    // page layout already set to PageSizeTwips(), no margins). Raises
    // RuntimeError when nothing could be written at all (70 permission
    // denied, 61 disk full, 76 path not found, 482 printer error). The hand-
    // over to the print system never holds the caller without calling wait;
    // a job a printer refuses, that times out or that the user cancels is
    // saved to a PDF file instead and reported in the outcome.
    virtual PrintOutcome Print(const QString &title, const PaintPages &paint,
                               const HandOverWait &wait) = 0;

    // Sends one job already written as a PDF file on the paper of
    // PageSizeTwips() (a long document written out in parts and joined),
    // the way Print sends the file it writes. The file stays the caller's.
    virtual PrintOutcome PrintPdf(const QString &title, const QString &pdf, const HandOverWait &wait) = 0;
};

// Qt print support and CUPS. documentsFolder is where PDF files go; a job
// the print system has not taken after handOverLimitMs is given up.
std::unique_ptr<PrintService> makeLinuxPrintService(const QString &documentsFolder,
                                                    int handOverLimitMs = 120000);

// "Glyphor YYYY-MM-DD hh-mm-ss.pdf" for the local time now.
QString PdfFileNameNow();

} // namespace glyphor
