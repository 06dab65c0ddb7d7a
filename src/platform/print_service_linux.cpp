#include "platform/print_service.h"

#include "platform/files.h"
#include "platform/leftovers.h"
#include "platform/runtime_error.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <utility>

namespace glyphor {

namespace {

// How often the hand-over lets the caller's events run and asks about a
// Cancel.
constexpr int HandOverTurnMs = 25;
// How long the scheduler may take to say whether it runs, and how long a
// scheduler that did not answer is left alone before it is asked again.
constexpr int SchedulerAnswerMs = 3000;
constexpr int SchedulerRecheckMs = 30000;

enum class Waited { Finished, TimedOut, Cancelled };

// Waits for a started process in short turns, calling wait (if any) between
// them; a process past limitMs or cancelled is stopped.
Waited waitFor(QProcess &process, const HandOverWait &wait, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(HandOverTurnMs)) {
        if (process.state() == QProcess::NotRunning)
            break;
        const bool cancelled = wait && wait();
        if (cancelled || clock.elapsed() >= limitMs) {
            process.kill();
            process.waitForFinished(5000);
            return cancelled ? Waited::Cancelled : Waited::TimedOut;
        }
    }
    return Waited::Finished;
}

QPageSize localeDefaultPageSize()
{
    // The paper sold where the user lives: Letter where inches are used.
    const QLocale::Country country = QLocale().territory();
    if (QLocale().measurementSystem() == QLocale::ImperialUSSystem || country == QLocale::Canada)
        return QPageSize(QPageSize::Letter);
    return QPageSize(QPageSize::A4);
}

// What a job asks of the printer, as chosen in Print Setup.
struct JobChoices
{
    int copies = 1;
    bool collate = true;
    QPrinter::DuplexMode duplex = QPrinter::DuplexAuto;
    bool reverse = false;
    bool grayscale = false;
};

// lp's options for the choices: copies, collated, the sides, the order, and
// grey; the printer's own default for what was left as it was.
QStringList lpOptions(const JobChoices &choices)
{
    QStringList options;
    if (choices.copies > 1) {
        options << QStringLiteral("-n") << QString::number(choices.copies);
        options << QStringLiteral("-o")
                << (choices.collate ? QStringLiteral("collate=true") : QStringLiteral("collate=false"));
    }
    switch (choices.duplex) {
    case QPrinter::DuplexNone:
        options << QStringLiteral("-o") << QStringLiteral("sides=one-sided");
        break;
    case QPrinter::DuplexLongSide:
        options << QStringLiteral("-o") << QStringLiteral("sides=two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options << QStringLiteral("-o") << QStringLiteral("sides=two-sided-short-edge");
        break;
    case QPrinter::DuplexAuto:
        break;
    }
    if (choices.reverse)
        options << QStringLiteral("-o") << QStringLiteral("outputorder=reverse");
    if (choices.grayscale)
        options << QStringLiteral("-o") << QStringLiteral("print-color-mode=monochrome");
    return options;
}

// The controls of Qt's print dialog for what a job here never does: a part
// of the document (a page range, the current page, the selection, odd or
// even pages). Every job prints all its pages.
void disableWhatIsNotHonoured(QPrintDialog &dialog)
{
    for (const char *name : {"printRange", "from", "to", "pagesRadioButton", "pagesLineEdit",
                             "printCurrentPage", "printSelection", "pageSetCombo", "pageSetLabel"}) {
        if (auto *control = dialog.findChild<QWidget *>(QString::fromLatin1(name)))
            control->setEnabled(false);
    }
    if (auto *all = dialog.findChild<QAbstractButton *>(QStringLiteral("printAll")))
        all->setChecked(true);
}

// Runs once when the dialog is shown, after the dialog's own set-up.
class ShowHook : public QObject
{
public:
    ShowHook(QWidget &dialog, std::function<void()> shown) : m_shown(std::move(shown))
    {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_shown) {
            watched->removeEventFilter(this);
            std::exchange(m_shown, nullptr)();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_shown;
};

class LinuxPrintService final : public PrintService
{
public:
    LinuxPrintService(QString documentsFolder, int handOverLimitMs)
        : m_documents(std::move(documentsFolder)), m_handOverLimitMs(handOverLimitMs)
    {
    }

    QSizeF PageSizeTwips() override
    {
        const QString printer = askScheduler({}) == Waited::Finished ? targetPrinter() : QString();
        return pageSizeFor(printer).size(QPageSize::Point) * 20.0;
    }

    void PrinterSetup() override;
    PrintOutcome Print(const QString &title, const PaintPages &paint, const HandOverWait &wait) override;
    PrintOutcome PrintPdf(const QString &title, const QString &pdf, const HandOverWait &wait) override;

private:
    // What became of a job handed to lp.
    struct HandOver
    {
        enum class Result { Taken, Refused, TimedOut, Cancelled };
        Result result = Result::Refused;
        QString reason;
    };
    // The written PDF to the printer, else to a file; answer is what the
    // scheduler said when asked.
    PrintOutcome send(const QString &title, const QString &printerName, Waited answer, const QString &pdf,
                      const HandOverWait &wait) const;
    HandOver handOver(const QString &printer, const QString &title, const QString &pdf,
                      const HandOverWait &wait) const;
    // Whether the scheduler answers: Qt's printer queries wait two minutes
    // each for one that does not, so they are made only when it does.
    Waited askScheduler(const HandOverWait &wait);
    QString targetPrinter() const;
    QPageSize pageSizeFor(const QString &printer) const;
    QString saveInDocuments(const QString &pdf) const;
    // The file a job goes to without a printer: the one named in Print
    // Setup, else a dated one in the documents folder.
    QString saveAsFile(const QString &pdf) const;
    QString defaultFilePath() const;

    QString m_documents;
    int m_handOverLimitMs = 0;
    // What the set-up dialog chose: a printer, or printing to a file.
    std::optional<QString> m_chosenPrinter;
    std::optional<QPageSize> m_chosenPage;
    // The file named in the set-up dialog; empty for the dated files.
    QString m_chosenFile;
    JobChoices m_choices;
    // Since when the scheduler has not answered; invalid while it does.
    QElapsedTimer m_deafSince;
};

Waited LinuxPrintService::askScheduler(const HandOverWait &wait)
{
    if (m_deafSince.isValid() && m_deafSince.elapsed() < SchedulerRecheckMs)
        return Waited::TimedOut;
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-d")});
    // A question that needs an answer (the default printer): lpstat -r only
    // connects. Without lpstat there is no telling; Qt's queries decide.
    if (!lpstat.waitForStarted())
        return Waited::Finished;
    const Waited answer = waitFor(lpstat, wait, SchedulerAnswerMs);
    if (answer == Waited::TimedOut)
        m_deafSince.start();
    else if (answer == Waited::Finished)
        m_deafSince.invalidate();
    return answer;
}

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

QString LinuxPrintService::defaultFilePath() const
{
    return withTrailingSlash(m_documents) + PdfFileNameNow();
}

void LinuxPrintService::PrinterSetup()
{
    // Qt's dialog asks the scheduler for its printers; one that does not
    // answer would hold it for minutes.
    if (askScheduler({}) != Waited::Finished)
        return;
    QPrinter printer(QPrinter::HighResolution);
    const QString target = targetPrinter();
    if (!target.isEmpty())
        printer.setPrinterName(target);
    printer.setPageSize(pageSizeFor(target));
    printer.setCopyCount(m_choices.copies);
    printer.setCollateCopies(m_choices.collate);
    printer.setDuplex(m_choices.duplex);
    printer.setPageOrder(m_choices.reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    printer.setColorMode(m_choices.grayscale ? QPrinter::GrayScale : QPrinter::Color);
    // Output to a file shows the file it goes to.
    const QString offeredFile = m_chosenFile.isEmpty() ? defaultFilePath() : m_chosenFile;
    if (m_chosenPrinter && m_chosenPrinter->isEmpty())
        printer.setOutputFileName(offeredFile);

    // Qt's print dialog is the one place where a Linux user picks a printer
    // and its paper; only the choice is kept, nothing is printed from it.
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies);
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    }
    // Qt sets the dialog's controls up as it shows (and again for another
    // printer); what is shown here is set once that is done.
    const bool toFile = m_chosenPrinter && m_chosenPrinter->isEmpty();
    ShowHook hook(dialog, [&dialog, toFile, offeredFile] {
        auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
        // Printing to a file, chosen before, is shown again: Qt appends that
        // entry to the printers.
        if (printers && printers->count() > 0 && toFile)
            printers->setCurrentIndex(printers->count() - 1);
        if (auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename")))
            file->setText(offeredFile);
        disableWhatIsNotHonoured(dialog);
        if (printers)
            QObject::connect(printers, &QComboBox::currentIndexChanged, &dialog,
                             [&dialog] { disableWhatIsNotHonoured(dialog); });
    });
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        m_chosenPrinter = QString();
        // The offered dated name left as it was keeps dated files; a name
        // the user gave is where every later job goes.
        const QString file = printer.outputFileName();
        m_chosenFile = file.isEmpty() || (file == offeredFile && m_chosenFile.isEmpty()) ? QString() : file;
    } else {
        m_chosenPrinter = printer.printerName();
    }
    m_chosenPage = printer.pageLayout().pageSize();
    m_choices.copies = std::max(1, printer.copyCount());
    m_choices.collate = printer.collateCopies();
    m_choices.duplex = printer.duplex();
    m_choices.reverse = printer.pageOrder() == QPrinter::LastPageFirst;
    m_choices.grayscale = printer.colorMode() == QPrinter::GrayScale;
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

LinuxPrintService::HandOver LinuxPrintService::handOver(const QString &printer, const QString &title,
                                                        const QString &pdf, const HandOverWait &wait) const
{
    HandOver outcome;
    QProcess lp;
    lp.start(QStringLiteral("lp"), QStringList{QStringLiteral("-d"), printer, QStringLiteral("-t"), title}
                                       + lpOptions(m_choices) + QStringList{QStringLiteral("--"), pdf});
    if (!lp.waitForStarted()) {
        outcome.reason = QStringLiteral("lp: ") + lp.errorString();
        return outcome;
    }
    // A scheduler that does not answer keeps lp waiting: the caller's window
    // goes on answering meanwhile, and a Cancel or the time limit gives up.
    switch (waitFor(lp, wait, m_handOverLimitMs)) {
    case Waited::Finished:
        break;
    case Waited::Cancelled:
        outcome.result = HandOver::Result::Cancelled;
        return outcome;
    case Waited::TimedOut:
        outcome.result = HandOver::Result::TimedOut;
        outcome.reason = QStringLiteral("The print system did not take the job within %1 seconds.")
                             .arg(m_handOverLimitMs / 1000.0);
        return outcome;
    }
    if (lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0) {
        outcome.result = HandOver::Result::Taken;
        return outcome;
    }
    // lp says why on its error output ("lp: Destination ... is not
    // accepting jobs.").
    outcome.reason = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
    if (outcome.reason.isEmpty())
        outcome.reason = QString::fromLocal8Bit(lp.readAllStandardOutput()).trimmed();
    if (outcome.reason.isEmpty())
        outcome.reason = lp.exitStatus() == QProcess::NormalExit
                             ? QStringLiteral("lp ended with status %1.").arg(lp.exitCode())
                             : QStringLiteral("lp: ") + lp.errorString();
    return outcome;
}

QString LinuxPrintService::saveAsFile(const QString &pdf) const
{
    if (m_chosenFile.isEmpty() || !m_chosenPrinter || !m_chosenPrinter->isEmpty())
        return saveInDocuments(pdf);
    copyFile(pdf, m_chosenFile);
    return m_chosenFile;
}

PrintOutcome LinuxPrintService::Print(const QString &title, const PaintPages &paint, const HandOverWait &wait)
{
    // A scheduler that does not answer (or a Cancel while it is asked) means
    // no printer: the pages are kept in a file, and the user is told why.
    const Waited answer = askScheduler(wait);
    const QString printerName = answer == Waited::Finished ? targetPrinter() : QString();

    // The pages are written to a PDF file first; a printer gets that file
    // through CUPS's lp, whose answer says whether the job was taken.
    // Named so that a start after a run that was killed here removes it.
    QTemporaryDir scratch(PrintFolderTemplate());
    if (!scratch.isValid())
        throw RuntimeError(Err::PathFileAccessError);
    const QString pdf = scratch.filePath(QStringLiteral("job.pdf"));
    {
        // Qt's PDF writer asks the print system nothing, so a scheduler that
        // does not answer cannot hold the pages up.
        QPdfWriter writer(pdf);
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(pageSizeFor(printerName), QPageLayout::Portrait, QMarginsF()));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Glyphor"));
        if (!paint(writer))
            throw RuntimeError(Err::PathFileAccessError);
    }
    if (QFileInfo(pdf).size() <= 0)
        throw RuntimeError(Err::DiskFull);
    return send(title, printerName, answer, pdf, wait);
}

PrintOutcome LinuxPrintService::PrintPdf(const QString &title, const QString &pdf, const HandOverWait &wait)
{
    if (QFileInfo(pdf).size() <= 0)
        throw RuntimeError(Err::DiskFull);
    const Waited answer = askScheduler(wait);
    return send(title, answer == Waited::Finished ? targetPrinter() : QString(), answer, pdf, wait);
}

PrintOutcome LinuxPrintService::send(const QString &title, const QString &printerName, Waited answer,
                                     const QString &pdf, const HandOverWait &wait) const
{
    PrintOutcome outcome;
    if (!printerName.isEmpty()) {
        const HandOver handed = handOver(printerName, title, pdf, wait);
        if (handed.result == HandOver::Result::Taken) {
            outcome.kind = PrintOutcome::Kind::Printer;
            outcome.where = printerName;
            return outcome;
        }
        outcome.cancelled = handed.result == HandOver::Result::Cancelled;
        outcome.printerFailed = !outcome.cancelled;
        outcome.printerName = printerName;
        outcome.printerError = handed.reason;
    }
    if (answer == Waited::Cancelled) {
        outcome.cancelled = true;
    } else if (answer == Waited::TimedOut) {
        outcome.printerFailed = true;
        outcome.printerError = QStringLiteral("The print system did not answer within %1 seconds.")
                                   .arg(SchedulerAnswerMs / 1000);
    }
    outcome.kind = PrintOutcome::Kind::File;
    // A job a printer did not take goes to the documents folder, never over
    // the file named for printing to a file.
    outcome.where = printerName.isEmpty() && answer == Waited::Finished ? saveAsFile(pdf) : saveInDocuments(pdf);
    return outcome;
}

} // namespace

std::unique_ptr<PrintService> makeLinuxPrintService(const QString &documentsFolder, int handOverLimitMs)
{
    return std::make_unique<LinuxPrintService>(documentsFolder, handOverLimitMs);
}

QString PdfFileNameNow()
{
    return QStringLiteral("Glyphor ")
           + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"))
           + QStringLiteral(".pdf");
}

} // namespace glyphor
