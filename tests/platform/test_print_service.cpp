// The real printing path: Qt print support and lp against a CUPS scheduler
// that this program starts for itself, and the PDF file without a printer.
#include "platform/print_service.h"

#include "pdf_tools.h"
#include "platform/leftovers.h"
#include "platform/runtime_error.h"
#include "private_cups.h"
#include "scripted_lp.h"
#include "test_environment.h"
#include "test_helpers.h"

#include <QApplication>
#include <QAbstractButton>
#include <QLineEdit>
#include <QSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QCoreApplication>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace glyphor;
using glyphor::test::errorNumberOf;
using glyphor::test::pdfFonts;
using glyphor::test::pdfText;
using glyphor::test::ScriptedLp;

namespace {

// Set in main before the tests run, so each fixture can reach the private scheduler.
glyphor::test::PrivateCups *scheduler = nullptr;
// The queue the private scheduler is started with. The tests expect jobs for the default printer
// to name it.
const QString Queue = QStringLiteral("GlyphorTest");

// One page with a line of text in DejaVu Sans.
bool paintLine(QPagedPaintDevice &device, const QString &text)
{
    // Paints exactly one page and returns false on any painter failure, so Print sees the failure.
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(12);
    painter.setFont(font);
    painter.drawText(QPointF(200, 400), text);
    return painter.end();
}

class PrintServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Once a test has stopped the scheduler, stopped lets the tests that follow still set up.
        ASSERT_TRUE(scheduler && (scheduler->running() || stopped)) << scheduler->error().toStdString();
        ASSERT_TRUE(m_documents.isValid());
        // Each test gets a fresh, empty documents folder and a service that writes into it.
        service = makeLinuxPrintService(m_documents.path());
    }

    // The default wait is empty, and the tests that follow pass callbacks that return true to
    // cancel.
    PrintOutcome print(const QString &text, const HandOverWait &wait = {})
    {
        return service->Print(QStringLiteral("Glyphor"),
                              [&](QPagedPaintDevice &device) { return paintLine(device, text); }, wait);
    }

    QStringList documents() const
    {
        // Hidden files are listed too, so a dot-file left behind still counts as a document.
        return QDir(m_documents.path()).entryList(QDir::Files | QDir::Hidden);
    }

    // Static and shared by every test in the process, because stopping the scheduler lasts for the
    // rest of the run.
    static inline bool stopped = false;
    QTemporaryDir m_documents;
    std::unique_ptr<PrintService> service;
};

TEST_F(PrintServiceTest, GoesToTheDefaultPrinterWithItsFontsEmbedded)
{
    // waitForJobs(0, 0) is used throughout as the count of jobs received so far, so each test
    // looks only at the job it adds.
    const int before = int(scheduler->waitForJobs(0, 0).size());
    const PrintOutcome outcome = print(QStringLiteral("Default printer page"));
    EXPECT_EQ(outcome.kind, PrintOutcome::Kind::Printer);
    EXPECT_EQ(outcome.where, Queue);
    EXPECT_FALSE(outcome.printerFailed);
    // Waits until one more job arrives than before.
    const QStringList jobs = scheduler->waitForJobs(before + 1);
    ASSERT_EQ(jobs.size(), before + 1);
    EXPECT_TRUE(pdfText(jobs.last()).contains(QStringLiteral("Default printer page")));
    EXPECT_TRUE(pdfFonts(jobs.last()).contains(QStringLiteral("DejaVuSans")));
    // When the printer takes the job, nothing is left in the documents folder.
    EXPECT_TRUE(documents().isEmpty());
    // The default printer's paper.
    EXPECT_NEAR(service->PageSizeTwips().width(), 595 * 20, 40);
}

TEST_F(PrintServiceTest, APdfWrittenBeforeGoesToThePrinterAndStaysTheCallers)
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("joined.pdf"));
    {
        QPdfWriter writer(pdf);
        ASSERT_TRUE(paintLine(writer, QStringLiteral("Written before")));
    }
    const int before = int(scheduler->waitForJobs(0, 0).size());
    const PrintOutcome outcome = service->PrintPdf(QStringLiteral("Glyphor"), pdf, {});
    EXPECT_EQ(outcome.kind, PrintOutcome::Kind::Printer);
    EXPECT_EQ(outcome.where, Queue);
    const QStringList jobs = scheduler->waitForJobs(before + 1);
    ASSERT_EQ(jobs.size(), before + 1);
    EXPECT_TRUE(pdfText(jobs.last()).contains(QStringLiteral("Written before")));
    // The caller's file is printed but neither moved nor deleted.
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(documents().isEmpty());
}

// The scheduler's filters and backends work with the test's own fonts, not
// whatever else the machine has installed.
TEST_F(PrintServiceTest, TheSchedulersFiltersSeeTheTestsFontconfigSetUp)
{
    const int before = int(scheduler->waitForJobs(0, 0).size());
    print(QStringLiteral("Fonts page"));
    const QStringList jobs = scheduler->waitForJobs(before + 1);
    ASSERT_EQ(jobs.size(), before + 1);
    // The scheduler records one fontconfig file per job, so the last entry belongs to the job just
    // printed.
    const QStringList configurations = scheduler->jobFontconfigFiles();
    ASSERT_EQ(configurations.size(), jobs.size());
    ASSERT_FALSE(configurations.last().isEmpty());
    // The test's fontconfig set-up resolves Courier New to Liberation Mono, so the match shows
    // that the filter saw that set-up.
    EXPECT_EQ(glyphor::test::fontconfigMatch(QStringLiteral("Courier New"), configurations.last()),
              QStringLiteral("Liberation Mono"));
}

TEST_F(PrintServiceTest, GoesToThePrinterChosenInPrintSetup)
{
    ASSERT_TRUE(scheduler->addQueue(QStringLiteral("Second")));
    bool chose = false;
    // The zero-delay timer fires once PrinterSetup's modal dialog is running its event loop. If no
    // modal dialog is active then, chose stays false and the test fails.
    QTimer::singleShot(0, qApp, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Every combo box that lists "Second" is set to it. This does not depend on which box
        // holds the printers.
        for (QComboBox *box : dialog->findChildren<QComboBox *>()) {
            const int index = box->findText(QStringLiteral("Second"));
            if (index >= 0) {
                box->setCurrentIndex(index);
                chose = true;
            }
        }
        // accept() stands for pressing OK, so the choice is kept.
        dialog->accept();
    });
    service->PrinterSetup();
    ASSERT_TRUE(chose);

    const int before = int(scheduler->waitForJobs(0, 0).size());
    const PrintOutcome outcome = print(QStringLiteral("Chosen printer page"));
    EXPECT_EQ(outcome.kind, PrintOutcome::Kind::Printer);
    // The printer chosen in the set-up dialog is used for later Print calls.
    EXPECT_EQ(outcome.where, QStringLiteral("Second"));
    const QStringList jobs = scheduler->waitForJobs(before + 1);
    ASSERT_EQ(jobs.size(), before + 1);
    EXPECT_TRUE(pdfText(jobs.last()).contains(QStringLiteral("Chosen printer page")));
}

// Runs the set-up dialog; set changes its controls before OK is pressed.
void printSetup(PrintService &service, const std::function<void(QDialog &)> &set)
{
    // seen shows that the timer found a dialog, so the set function actually ran.
    bool seen = false;
    QTimer::singleShot(0, qApp, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        set(*dialog);
        dialog->accept();
    });
    service.PrinterSetup();
    EXPECT_TRUE(seen);
}

template<typename T>
T *control(QDialog &dialog, const char *name)
{
    // Controls are found by Qt object name. A missing one records a failure that names it.
    T *found = dialog.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

TEST_F(PrintServiceTest, CopiesAndSidesChosenInPrintSetupReachTheJobAndAPageRangeCannotBeChosen)
{
    struct Case
    {
        int copies;
        const char *sides; // the radio button
        bool collate;
        QString expected;
    };
    // Each case chooses a different sides button and a copy count. The third case uses one copy,
    // where collation has no effect.
    const Case cases[] = {
        {2, "duplexLong", true, QStringLiteral("sides=two-sided-long-edge")},
        {3, "duplexShort", false, QStringLiteral("sides=two-sided-short-edge")},
        {1, "noDuplex", true, QStringLiteral("sides=one-sided")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sides);
        // Collects any control that is present and enabled and would let the user print only part
        // of the document.
        QStringList offered;
        printSetup(*service, [&](QDialog &dialog) {
            // Nothing here prints part of a document.
            for (const char *name : {"printRange", "pagesRadioButton", "printCurrentPage", "printSelection",
                                     "pageSetCombo"}) {
                // An absent control and a disabled one both pass. Only one that is present and
                // enabled is collected.
                if (auto *part = dialog.findChild<QWidget *>(QString::fromLatin1(name)); part && part->isEnabled())
                    offered << QString::fromLatin1(name);
            }
            control<QSpinBox>(dialog, "copies")->setValue(c.copies);
            control<QAbstractButton>(dialog, c.sides)->setChecked(true);
            control<QAbstractButton>(dialog, "collate")->setChecked(c.collate);
        });
        EXPECT_TRUE(offered.isEmpty()) << offered.join(u' ').toStdString();

        const int before = int(scheduler->waitForJobs(0, 0).size());
        const PrintOutcome outcome = print(QStringLiteral("Chosen options"));
        EXPECT_EQ(outcome.kind, PrintOutcome::Kind::Printer);
        ASSERT_EQ(scheduler->waitForJobs(before + 1).size(), before + 1);
        // Jobs are counted from zero, so index before is the job just added. value() gives an
        // empty string if there is none.
        const QString options = scheduler->jobOptions().value(before);
        const QStringList words = options.split(u' ');
        EXPECT_TRUE(words.contains(c.expected)) << options.toStdString();
        // The printer makes the copies itself, collated or not, or the
        // filters do; either way the job asks for them.
        const QString copies = QStringLiteral("copies=%1").arg(c.copies);
        // If the filters made the copies, the one-page document comes out as copies pages. For
        // example, copies=3 may be missing from the options only if the job has 3 pages.
        const int pages = glyphor::test::pdfPageCount(scheduler->waitForJobs(0, 0).value(before));
        EXPECT_TRUE(words.contains(copies) || pages == c.copies) << options.toStdString() << " pages " << pages;
        // Collation is checked only for more than one copy, since one copy has nothing to collate.
        if (c.copies > 1) {
            EXPECT_EQ(words.contains(QStringLiteral("collate")), c.collate) << options.toStdString();
        }
    }
}

TEST_F(PrintServiceTest, PrintToFileShowsTheFileItGoesToAndAFileTheUserNamesIsUsed)
{
    // The offered name, left as it is, means the dated files of the
    // documents folder.
    QString offered;
    printSetup(*service, [&](QDialog &dialog) {
        auto *printers = control<QComboBox>(dialog, "printers");
        // The last entry of the printer list is taken as printing to a file.
        printers->setCurrentIndex(printers->count() - 1);
        offered = control<QLineEdit>(dialog, "filename")->text();
    });
    // The offered file name lies in the documents folder.
    EXPECT_EQ(QFileInfo(offered).absolutePath(), QFileInfo(m_documents.path()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(offered).fileName().startsWith(QStringLiteral("Glyphor "))) << offered.toStdString();
    // Compared at the end to show that no print in this test reached the scheduler.
    const int jobsBefore = int(scheduler->waitForJobs(0, 0).size());
    const PrintOutcome dated = print(QStringLiteral("Dated page"));
    EXPECT_EQ(dated.kind, PrintOutcome::Kind::File);
    EXPECT_FALSE(dated.printerFailed);
    EXPECT_EQ(QFileInfo(dated.where).absolutePath(), QFileInfo(m_documents.path()).absoluteFilePath());
    EXPECT_TRUE(pdfText(dated.where).contains(QStringLiteral("Dated page")));

    // A file the user names takes every later job, and shows when the
    // dialog opens again.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // The name contains a space, so it has to reach the file write intact.
    const QString named = elsewhere.filePath(QStringLiteral("my fonts.pdf"));
    printSetup(*service, [&](QDialog &dialog) {
        // Printing to a file, chosen before, is shown again.
        EXPECT_TRUE(control<QLineEdit>(dialog, "filename")->isEnabled());
        control<QLineEdit>(dialog, "filename")->setText(named);
    });
    // Both jobs go to the same named file. Each text is checked right after its own print.
    for (const QString &text : {QStringLiteral("First to my own name"), QStringLiteral("Second to my own name")}) {
        const PrintOutcome outcome = print(text);
        EXPECT_EQ(outcome.kind, PrintOutcome::Kind::File);
        EXPECT_EQ(outcome.where, named);
        EXPECT_TRUE(pdfText(named).contains(text)) << pdfText(named).toStdString();
    }
    QString shown;
    printSetup(*service, [&](QDialog &dialog) { shown = control<QLineEdit>(dialog, "filename")->text(); });
    EXPECT_EQ(shown, named);
    // Only the dated file from the first print is in the documents folder. The named file is
    // elsewhere.
    EXPECT_EQ(documents().size(), 1);
    EXPECT_EQ(int(scheduler->waitForJobs(0, 0).size()), jobsBefore);
}

TEST_F(PrintServiceTest, APrinterThatRefusesTheJobLeavesTheDocumentInAFile)
{
    // With the queue refusing jobs, lp fails and the pages must be kept in a file instead.
    ASSERT_TRUE(scheduler->setAccepting(Queue, false));
    const int before = int(scheduler->waitForJobs(0, 0).size());
    const PrintOutcome outcome = print(QStringLiteral("Refused page"));
    // Accepting is turned back on right after the print and before any check, so later tests get a
    // working queue even if a check here fails.
    scheduler->setAccepting(Queue, true);
    EXPECT_TRUE(outcome.printerFailed);
    EXPECT_EQ(outcome.printerName, Queue);
    EXPECT_FALSE(outcome.printerError.isEmpty());
    EXPECT_EQ(outcome.kind, PrintOutcome::Kind::File);
    ASSERT_EQ(documents().size(), 1);
    EXPECT_EQ(outcome.where, QDir(m_documents.path()).filePath(documents().first()));
    EXPECT_TRUE(pdfText(outcome.where).contains(QStringLiteral("Refused page")));
    // The refused job never reached the scheduler.
    EXPECT_EQ(int(scheduler->waitForJobs(0, 0).size()), before);
}

TEST_F(PrintServiceTest, ARefusalCarriesThePrintSystemsOwnReason)
{
    ASSERT_TRUE(scheduler->setAccepting(Queue, false));
    const PrintOutcome outcome = print(QStringLiteral("Refused page"));
    scheduler->setAccepting(Queue, true);
    EXPECT_TRUE(outcome.printerError.contains(QStringLiteral("not accepting jobs")))
        << outcome.printerError.toStdString();

    // What lp says on its error output is the reason, not what it says on
    // its standard output.
    const ScriptedLp lp("echo 'request id is nothing' ; echo 'lp: The printer is on fire.' >&2 ; exit 1\n");
    // The scripted lp prints an id-like line on standard output and fails. Only its error output
    // may become the reason.
    const PrintOutcome fire = print(QStringLiteral("Fire"));
    EXPECT_TRUE(fire.printerFailed);
    // The reason is exactly lp's error line, trimmed of its newline.
    EXPECT_EQ(fire.printerError, QStringLiteral("lp: The printer is on fire."));
    EXPECT_TRUE(pdfText(fire.where).contains(QStringLiteral("Fire")));
}

TEST_F(PrintServiceTest, AHungHandOverLetsEventsRunAndACancelKeepsThePagesInTheDocumentsFolder)
{
    // lp sleeps 600 seconds, far longer than the 20-second bound checked below, so only a cancel
    // can end the hand-over in time.
    const ScriptedLp lp("exec sleep 600\n");
    bool cancel = false;
    bool hanging = false;
    int turns = 0;
    QElapsedTimer clock;
    clock.start();
    // The wait callback runs repeatedly during the hand-over. It processes events, and its return
    // value asks for a cancel.
    const PrintOutcome outcome = print(QStringLiteral("Cancelled page"), [&] {
        // A click on Cancel arrives as an event once lp hangs; on a busy
        // machine writing the pages alone can take longer than a fixed delay.
        if (!hanging && lp.pid() > 0) {
            // The cancel is armed once, when lp is first seen running. It then arrives 300 ms
            // later as a timer event, which fires only if events keep being processed.
            hanging = true;
            QTimer::singleShot(300, qApp, [&] { cancel = true; });
        }
        // Only turns after lp started are counted, so writing the pages does not count toward the
        // five.
        turns += hanging ? 1 : 0;
        QCoreApplication::processEvents();
        return cancel;
    });
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_GE(turns, 5) << "events ran all through the hand-over";
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(outcome.printerFailed);
    EXPECT_EQ(outcome.kind, PrintOutcome::Kind::File);
    ASSERT_EQ(documents().size(), 1);
    EXPECT_EQ(outcome.where, QDir(m_documents.path()).filePath(documents().first()));
    EXPECT_TRUE(pdfText(outcome.where).contains(QStringLiteral("Cancelled page")));
    // lp was stopped, and it was given the job from a scratch folder of the
    // program's own naming, which is gone.
    ASSERT_GT(lp.pid(), 0);
    // Signal 0 only tests for the process. A nonzero result means lp no longer exists.
    EXPECT_NE(::kill(lp.pid(), 0), 0);
    const QStringList arguments = lp.arguments();
    ASSERT_FALSE(arguments.isEmpty());
    // lp's last argument is the job file. Its folder's name must be one that LeftoverProcessId
    // recognises with the glyphor-print- prefix.
    const QFileInfo job(arguments.last());
    EXPECT_TRUE(LeftoverProcessId(job.dir().dirName(), QStringLiteral("glyphor-print-")))
        << job.dir().dirName().toStdString();
    // The scratch folder is removed after the cancel.
    EXPECT_FALSE(job.dir().exists());
}

TEST_F(PrintServiceTest, AHandOverPastTheTimeLimitIsGivenUpAsAPrinterFailure)
{
    const ScriptedLp lp("exec sleep 600\n");
    // A service built with a hand-over limit of 500 instead of the default, so the sleeping lp
    // runs past it quickly.
    const auto quick = makeLinuxPrintService(m_documents.path(), 500);
    QElapsedTimer clock;
    clock.start();
    const PrintOutcome outcome = quick->Print(
        QStringLiteral("Glyphor"),
        [](QPagedPaintDevice &device) { return paintLine(device, QStringLiteral("Timed out page")); }, {});
    EXPECT_LT(clock.elapsed(), 20000);
    // Running out of time counts as a printer failure, not as a cancel.
    EXPECT_TRUE(outcome.printerFailed);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(outcome.printerName, Queue);
    EXPECT_TRUE(outcome.printerError.contains(QStringLiteral("did not take the job")))
        << outcome.printerError.toStdString();
    ASSERT_EQ(documents().size(), 1);
    EXPECT_TRUE(pdfText(outcome.where).contains(QStringLiteral("Timed out page")));
    // lp is stopped when the time runs out as well.
    EXPECT_NE(::kill(lp.pid(), 0), 0);
}

// A scheduler that takes connections and never answers, named to the print
// system's programs by CUPS_SERVER while this lives.
class DeafScheduler
{
public:
    DeafScheduler()
    {
        // m_folder is a member and is already made when this runs. The socket is created inside
        // it.
        const QByteArray path = QFile::encodeName(m_folder.filePath(QStringLiteral("deaf.sock")));
        m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.constData());
        // The path must fit in sun_path with its terminating zero, because snprintf would cut it
        // short. Without accept, connections wait in the backlog of 64 and never get a reply.
        m_listening = m_socket >= 0 && path.size() < qsizetype(sizeof address.sun_path)
                      && ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
                      && ::listen(m_socket, 64) == 0;
        // CUPS_SERVER is set even if listening failed. The test checks listening() first.
        m_environment.set("CUPS_SERVER", QFile::decodeName(path));
    }
    ~DeafScheduler()
    {
        // Closing the socket makes later connections fail instead of hanging.
        if (m_socket >= 0)
            ::close(m_socket);
    }
    // Copying is deleted, because two copies would close the same descriptor.
    DeafScheduler(const DeafScheduler &) = delete;
    DeafScheduler &operator=(const DeafScheduler &) = delete;
    bool listening() const { return m_listening; }

private:
    // The folder sits under /tmp, which keeps the socket path short enough for sun_path.
    QTemporaryDir m_folder{QStringLiteral("/tmp/glyphor-deaf-XXXXXX")};
    glyphor::test::ScopedEnvironment m_environment;
    int m_socket = -1;
    bool m_listening = false;
};

TEST_F(PrintServiceTest, ASchedulerThatDoesNotAnswerNeverHoldsTheWindowAndThePagesAreKept)
{
    const DeafScheduler deaf;
    ASSERT_TRUE(deaf.listening());
    const int before = int(scheduler->waitForJobs(0, 0).size());
    int turns = 0;
    QElapsedTimer clock;
    clock.start();
    // This wait never cancels. It only counts how often events ran while the deaf scheduler was
    // asked.
    const PrintOutcome outcome = print(QStringLiteral("Unanswered page"), [&] {
        ++turns;
        return false;
    });
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_GE(turns, 5) << "events ran while the scheduler was asked";
    EXPECT_TRUE(outcome.printerFailed);
    EXPECT_TRUE(outcome.printerError.contains(QStringLiteral("did not answer"))) << outcome.printerError.toStdString();
    EXPECT_EQ(outcome.kind, PrintOutcome::Kind::File);
    ASSERT_EQ(documents().size(), 1);
    EXPECT_TRUE(pdfText(outcome.where).contains(QStringLiteral("Unanswered page")));
    // The paper is known without it, and Print Setup does not wait for it.
    clock.restart();
    // A page size is still given while the scheduler does not answer.
    EXPECT_GT(service->PageSizeTwips().width(), 0);
    service->PrinterSetup();
    EXPECT_LT(clock.elapsed(), 20000);

    // A Cancel while it is asked keeps the pages too.
    const auto fresh = makeLinuxPrintService(m_documents.path());
    // A fresh service whose wait cancels at the first turn. The pages must still be kept.
    const PrintOutcome cancelled = fresh->Print(
        QStringLiteral("Glyphor"),
        [](QPagedPaintDevice &device) { return paintLine(device, QStringLiteral("Cancelled early")); },
        [] { return true; });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_FALSE(cancelled.printerFailed);
    EXPECT_TRUE(pdfText(cancelled.where).contains(QStringLiteral("Cancelled early")));
    // Neither print reached the real private scheduler.
    EXPECT_EQ(int(scheduler->waitForJobs(0, 0).size()), before);
}

TEST_F(PrintServiceTest, WithoutAPrinterThePagesGoToANamedPdfInTheDocumentsFolder)
{
    // The scheduler stays stopped for the rest of the run. stopped tells later fixtures to accept
    // that.
    scheduler->stop();
    stopped = true;
    const PrintOutcome first = print(QStringLiteral("No printer page"));
    const PrintOutcome second = print(QStringLiteral("Second run"));
    EXPECT_EQ(first.kind, PrintOutcome::Kind::File);
    EXPECT_FALSE(first.printerFailed);
    // A date and time with dashes in place of colons. Two prints in the same second give the
    // second one the suffix " (2)", so neither file is overwritten.
    const QRegularExpression name(
        QStringLiteral("^Glyphor \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d( \\(2\\))?\\.pdf$"));
    ASSERT_EQ(documents().size(), 2);
    for (const QString &file : documents())
        EXPECT_TRUE(name.match(file).hasMatch()) << file.toStdString();
    EXPECT_NE(first.where, second.where);
    EXPECT_TRUE(pdfText(first.where).contains(QStringLiteral("No printer page")));
    EXPECT_TRUE(pdfText(second.where).contains(QStringLiteral("Second run")));
    EXPECT_TRUE(pdfFonts(first.where).contains(QStringLiteral("DejaVuSans")));
}

TEST_F(PrintServiceTest, ADocumentsFolderThatCannotBeMadeRaisesAndLeavesNothing)
{
    scheduler->stop();
    stopped = true;
    // A regular file named "file" sits where a folder would be needed, so "file/Documents" cannot
    // be created.
    const QString blocker = glyphor::test::writeFixture(m_documents.path(), QStringLiteral("file"),
                                                        QByteArrayLiteral("x"));
    const auto blocked = makeLinuxPrintService(blocker + QStringLiteral("/Documents"));
    const int number = errorNumberOf([&] {
        blocked->Print(QStringLiteral("Glyphor"),
                       [](QPagedPaintDevice &device) { return paintLine(device, QStringLiteral("x")); }, {});
    });
    // Either error number is accepted for the folder that cannot be made.
    EXPECT_TRUE(number == Err::PathNotFound || number == Err::PermissionDenied) << number;
    // Nothing is added next to the blocking file, not even a partial document.
    EXPECT_EQ(documents(), QStringList{QStringLiteral("file")});
}

} // namespace

int main(int argc, char **argv)
{
    // A local of main, so the private scheduler outlives every test and is torn down after the
    // run.
    glyphor::test::PrivateCups cups;
    return glyphor::test::runTests(argc, argv, [&] {
        // The callback starts the scheduler with the test queue and only then makes it visible to
        // the fixtures through scheduler.
        cups.start(Queue);
        scheduler = &cups;
    });
}
