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
    // The printer did not take the job; the pages were saved in where
    // instead, so they are not lost.
    bool printerFailed = false;
    QString printerName;  // the printer that failed
    QString printerError; // what it said
};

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
    // page layout already set to PageSizeTwips(), no margins) and returns
    // false when it could not. Raises RuntimeError when nothing could be
    // written at all (70 permission denied, 61 disk full, 76 path not found,
    // 482 printer error); a job a printer refuses is saved to a PDF file
    // instead and reported in the outcome.
    virtual PrintOutcome Print(const QString &title,
                               const std::function<bool(QPagedPaintDevice &)> &paint) = 0;
};

// Qt print support and CUPS. documentsFolder is where PDF files go.
std::unique_ptr<PrintService> makeLinuxPrintService(const QString &documentsFolder);

// "Glyphor YYYY-MM-DD hh-mm-ss.pdf" for the local time now.
QString PdfFileNameNow();

} // namespace glyphor
