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
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

using namespace glyphor;
using glyphor::test::errorNumberOf;
using glyphor::test::pdfFonts;
using glyphor::test::pdfText;
using glyphor::test::ScriptedLp;

namespace {

glyphor::test::PrivateCups *scheduler = nullptr;
const QString Queue = QStringLiteral("GlyphorTest");

// One page with a line of text in DejaVu Sans.
bool paintLine(QPagedPaintDevice &device, const QString &text)
{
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
        ASSERT_TRUE(scheduler && (scheduler->running() || stopped)) << scheduler->error().toStdString();
        ASSERT_TRUE(m_documents.isValid());
        service = makeLinuxPrintService(m_documents.path());
    }

    PrintOutcome print(const QString &text, const HandOverWait &wait = {})
    {
        return service->Print(QStringLiteral("Glyphor"),
                              [&](QPagedPaintDevice &device) { return paintLine(device, text); }, wait);
    }

    QStringList documents() const
    {
        return QDir(m_documents.path()).entryList(QDir::Files | QDir::Hidden);
    }

    static inline bool stopped = false;
    QTemporaryDir m_documents;
    std::unique_ptr<PrintService> service;
};

TEST_F(PrintServiceTest, GoesToTheDefaultPrinterWithItsFontsEmbedded)
{
    const int before = int(scheduler->waitForJobs(0, 0).size());
    const PrintOutcome outcome = print(QStringLiteral("Default printer page"));
    EXPECT_EQ(outcome.kind, PrintOutcome::Kind::Printer);
    EXPECT_EQ(outcome.where, Queue);
    EXPECT_FALSE(outcome.printerFailed);
    const QStringList jobs = scheduler->waitForJobs(before + 1);
    ASSERT_EQ(jobs.size(), before + 1);
    EXPECT_TRUE(pdfText(jobs.last()).contains(QStringLiteral("Default printer page")));
    EXPECT_TRUE(pdfFonts(jobs.last()).contains(QStringLiteral("DejaVuSans")));
    EXPECT_TRUE(documents().isEmpty());
    // The default printer's paper.
    EXPECT_NEAR(service->PageSizeTwips().width(), 595 * 20, 40);
}

TEST_F(PrintServiceTest, GoesToThePrinterChosenInPrintSetup)
{
    ASSERT_TRUE(scheduler->addQueue(QStringLiteral("Second")));
    bool chose = false;
    QTimer::singleShot(0, qApp, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        for (QComboBox *box : dialog->findChildren<QComboBox *>()) {
            const int index = box->findText(QStringLiteral("Second"));
            if (index >= 0) {
                box->setCurrentIndex(index);
                chose = true;
            }
        }
        dialog->accept();
    });
    service->PrinterSetup();
    ASSERT_TRUE(chose);

    const int before = int(scheduler->waitForJobs(0, 0).size());
    const PrintOutcome outcome = print(QStringLiteral("Chosen printer page"));
    EXPECT_EQ(outcome.kind, PrintOutcome::Kind::Printer);
    EXPECT_EQ(outcome.where, QStringLiteral("Second"));
    const QStringList jobs = scheduler->waitForJobs(before + 1);
    ASSERT_EQ(jobs.size(), before + 1);
    EXPECT_TRUE(pdfText(jobs.last()).contains(QStringLiteral("Chosen printer page")));
}

TEST_F(PrintServiceTest, APrinterThatRefusesTheJobLeavesTheDocumentInAFile)
{
    ASSERT_TRUE(scheduler->setAccepting(Queue, false));
    const int before = int(scheduler->waitForJobs(0, 0).size());
    const PrintOutcome outcome = print(QStringLiteral("Refused page"));
    scheduler->setAccepting(Queue, true);
    EXPECT_TRUE(outcome.printerFailed);
    EXPECT_EQ(outcome.printerName, Queue);
    EXPECT_FALSE(outcome.printerError.isEmpty());
    EXPECT_EQ(outcome.kind, PrintOutcome::Kind::File);
    ASSERT_EQ(documents().size(), 1);
    EXPECT_EQ(outcome.where, QDir(m_documents.path()).filePath(documents().first()));
    EXPECT_TRUE(pdfText(outcome.where).contains(QStringLiteral("Refused page")));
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
    const PrintOutcome fire = print(QStringLiteral("Fire"));
    EXPECT_TRUE(fire.printerFailed);
    EXPECT_EQ(fire.printerError, QStringLiteral("lp: The printer is on fire."));
    EXPECT_TRUE(pdfText(fire.where).contains(QStringLiteral("Fire")));
}

TEST_F(PrintServiceTest, AHungHandOverLetsEventsRunAndACancelKeepsThePagesInTheDocumentsFolder)
{
    const ScriptedLp lp("exec sleep 600\n");
    bool cancel = false;
    int turns = 0;
    // A click on Cancel arrives as an event while lp hangs.
    QTimer::singleShot(300, qApp, [&] { cancel = true; });
    QElapsedTimer clock;
    clock.start();
    const PrintOutcome outcome = print(QStringLiteral("Cancelled page"), [&] {
        ++turns;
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
    EXPECT_NE(::kill(lp.pid(), 0), 0);
    const QStringList arguments = lp.arguments();
    ASSERT_FALSE(arguments.isEmpty());
    const QFileInfo job(arguments.last());
    EXPECT_TRUE(LeftoverProcessId(job.dir().dirName(), QStringLiteral("glyphor-print-")))
        << job.dir().dirName().toStdString();
    EXPECT_FALSE(job.dir().exists());
}

TEST_F(PrintServiceTest, AHandOverPastTheTimeLimitIsGivenUpAsAPrinterFailure)
{
    const ScriptedLp lp("exec sleep 600\n");
    const auto quick = makeLinuxPrintService(m_documents.path(), 500);
    QElapsedTimer clock;
    clock.start();
    const PrintOutcome outcome = quick->Print(
        QStringLiteral("Glyphor"),
        [](QPagedPaintDevice &device) { return paintLine(device, QStringLiteral("Timed out page")); }, {});
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_TRUE(outcome.printerFailed);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(outcome.printerName, Queue);
    EXPECT_TRUE(outcome.printerError.contains(QStringLiteral("did not take the job")))
        << outcome.printerError.toStdString();
    ASSERT_EQ(documents().size(), 1);
    EXPECT_TRUE(pdfText(outcome.where).contains(QStringLiteral("Timed out page")));
    EXPECT_NE(::kill(lp.pid(), 0), 0);
}

TEST_F(PrintServiceTest, WithoutAPrinterThePagesGoToANamedPdfInTheDocumentsFolder)
{
    scheduler->stop();
    stopped = true;
    const PrintOutcome first = print(QStringLiteral("No printer page"));
    const PrintOutcome second = print(QStringLiteral("Second run"));
    EXPECT_EQ(first.kind, PrintOutcome::Kind::File);
    EXPECT_FALSE(first.printerFailed);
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
    const QString blocker = glyphor::test::writeFixture(m_documents.path(), QStringLiteral("file"),
                                                        QByteArrayLiteral("x"));
    const auto blocked = makeLinuxPrintService(blocker + QStringLiteral("/Documents"));
    const int number = errorNumberOf([&] {
        blocked->Print(QStringLiteral("Glyphor"),
                       [](QPagedPaintDevice &device) { return paintLine(device, QStringLiteral("x")); }, {});
    });
    EXPECT_TRUE(number == Err::PathNotFound || number == Err::PermissionDenied) << number;
    EXPECT_EQ(documents(), QStringList{QStringLiteral("file")});
}

} // namespace

int main(int argc, char **argv)
{
    glyphor::test::TestEnvironment environment;
    glyphor::test::PrivateCups cups;
    cups.start(Queue);
    scheduler = &cups;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
