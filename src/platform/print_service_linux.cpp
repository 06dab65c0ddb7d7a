#include "platform/print_service.h"

#include "platform/files.h"
#include "platform/leftovers.h"
#include "platform/runtime_error.h"

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

namespace glyphor {

namespace {

constexpr int LpTimeoutMs = 120000;

QPageSize localeDefaultPageSize()
{
    // The paper sold where the user lives: Letter where inches are used.
    const QLocale::Country country = QLocale().territory();
    if (QLocale().measurementSystem() == QLocale::ImperialUSSystem || country == QLocale::Canada)
        return QPageSize(QPageSize::Letter);
    return QPageSize(QPageSize::A4);
}

class LinuxPrintService final : public PrintService
{
public:
    explicit LinuxPrintService(QString documentsFolder) : m_documents(std::move(documentsFolder)) {}

    QSizeF PageSizeTwips() override
    {
        return pageSizeFor(targetPrinter()).size(QPageSize::Point) * 20.0;
    }

    void PrinterSetup() override;
    PrintOutcome Print(const QString &title,
                       const std::function<bool(QPagedPaintDevice &)> &paint) override;

private:
    QString targetPrinter() const;
    QPageSize pageSizeFor(const QString &printer) const;
    QString saveInDocuments(const QString &pdf) const;

    QString m_documents;
    // What the set-up dialog chose: a printer, or printing to a file.
    std::optional<QString> m_chosenPrinter;
    std::optional<QPageSize> m_chosenPage;
};

QString LinuxPrintService::targetPrinter() const
{
    if (m_chosenPrinter) {
        if (m_chosenPrinter->isEmpty())
            return QString();
        if (QPrinterInfo::availablePrinterNames().contains(*m_chosenPrinter))
            return *m_chosenPrinter;
    }
    return QPrinterInfo::defaultPrinterName();
}

QPageSize LinuxPrintService::pageSizeFor(const QString &printer) const
{
    if (m_chosenPage && m_chosenPage->isValid())
        return *m_chosenPage;
    if (!printer.isEmpty()) {
        const QPageSize size = QPrinterInfo::printerInfo(printer).defaultPageSize();
        if (size.isValid())
            return size;
    }
    return localeDefaultPageSize();
}

void LinuxPrintService::PrinterSetup()
{
    QPrinter printer(QPrinter::HighResolution);
    const QString target = targetPrinter();
    if (!target.isEmpty())
        printer.setPrinterName(target);
    printer.setPageSize(pageSizeFor(target));

    // Qt's print dialog is the one place where a Linux user picks a printer
    // and its paper; only the choice is kept, nothing is printed from it.
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        m_chosenPrinter = QString();
    else
        m_chosenPrinter = printer.printerName();
    m_chosenPage = printer.pageLayout().pageSize();
}

QString LinuxPrintService::saveInDocuments(const QString &pdf) const
{
    if (!QDir().mkpath(m_documents))
        throw RuntimeError(folderExists(m_documents) ? Err::PermissionDenied : Err::PathNotFound);
    const QString name = PdfFileNameNow();
    QString target = withTrailingSlash(m_documents) + name;
    // Two runs within one second do not overwrite each other.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = withTrailingSlash(m_documents) + name.chopped(4) + QStringLiteral(" (%1).pdf").arg(n);
    copyFile(pdf, target);
    return target;
}

PrintOutcome LinuxPrintService::Print(const QString &title,
                                      const std::function<bool(QPagedPaintDevice &)> &paint)
{
    const QString printerName = targetPrinter();

    // The pages are written to a PDF file first; a printer gets that file
    // through CUPS's lp, whose answer says whether the job was taken.
    // Named so that a start after a run that was killed here removes it.
    QTemporaryDir scratch(PrintFolderTemplate());
    if (!scratch.isValid())
        throw RuntimeError(Err::PathFileAccessError);
    const QString pdf = scratch.filePath(QStringLiteral("job.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setFullPage(true);
        printer.setPageLayout(
            QPageLayout(pageSizeFor(printerName), QPageLayout::Portrait, QMarginsF()));
        printer.setDocName(title);
        printer.setCreator(QStringLiteral("Glyphor"));
        if (!paint(printer))
            throw RuntimeError(Err::PathFileAccessError);
    }
    if (QFileInfo(pdf).size() <= 0)
        throw RuntimeError(Err::DiskFull);

    PrintOutcome outcome;
    if (!printerName.isEmpty()) {
        QProcess lp;
        lp.setProcessChannelMode(QProcess::MergedChannels);
        lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), printerName, QStringLiteral("-t"), title,
                                        QStringLiteral("--"), pdf});
        const bool ran = lp.waitForStarted() && lp.waitForFinished(LpTimeoutMs);
        if (ran && lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0) {
            outcome.kind = PrintOutcome::Kind::Printer;
            outcome.where = printerName;
            return outcome;
        }
        outcome.printerFailed = true;
        outcome.printerName = printerName;
        outcome.printerError = ran ? QString::fromLocal8Bit(lp.readAll()).trimmed() : lp.errorString();
    }
    outcome.kind = PrintOutcome::Kind::File;
    outcome.where = saveInDocuments(pdf);
    return outcome;
}

} // namespace

std::unique_ptr<PrintService> makeLinuxPrintService(const QString &documentsFolder)
{
    return std::make_unique<LinuxPrintService>(documentsFolder);
}

QString PdfFileNameNow()
{
    return QStringLiteral("Glyphor ")
           + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"))
           + QStringLiteral(".pdf");
}

} // namespace glyphor
