#pragma once

#include "platform/print_service.h"
#include "platform/runtime_error.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>

#include <optional>
#include <vector>

namespace glyphor::test {

// A printer that writes each job to a PDF file in a folder the test names,
// on A4 unless told otherwise, and can be told to fail.
class FakePrintService : public PrintService
{
public:
    explicit FakePrintService(QString folder) : m_folder(std::move(folder)) {}

    QSizeF PageSizeTwips() override { return pageTwips; }
    void PrinterSetup() override { ++setups; }
    PrintOutcome Print(const QString &title, const PaintPages &paint, const HandOverWait &wait) override
    {
        if (failWith)
            throw RuntimeError(*failWith);
        const QString path =
            QDir(m_folder).filePath(QStringLiteral("job-%1.pdf").arg(jobs.size() + 1));
        {
            QPdfWriter writer(path);
            writer.setResolution(1200);
            writer.setPageLayout(QPageLayout(QPageSize(pageTwips / 20.0, QPageSize::Point),
                                             QPageLayout::Portrait, QMarginsF()));
            if (!paint(writer))
                throw RuntimeError(Err::PathFileAccessError);
        }
        return took(title, path, wait);
    }
    PrintOutcome PrintPdf(const QString &title, const QString &pdf, const HandOverWait &wait) override
    {
        if (failWith)
            throw RuntimeError(*failWith);
        const QString path =
            QDir(m_folder).filePath(QStringLiteral("job-%1.pdf").arg(jobs.size() + 1));
        if (!QFile::copy(pdf, path))
            throw RuntimeError(Err::PathFileAccessError);
        return took(title, path, wait);
    }

    struct Job
    {
        QString title;
        QString pdf;
    };
    QSizeF pageTwips{11906, 16838}; // A4
    std::optional<int> failWith;
    bool printerRefuses = false;
    QString refusal; // the print system's reason when it refuses
    int handOverTurns = 0;
    int setups = 0;
    std::vector<Job> jobs;

private:
    PrintOutcome took(const QString &title, const QString &path, const HandOverWait &wait)
    {
        jobs.push_back(Job{title, path});
        PrintOutcome outcome;
        outcome.kind = PrintOutcome::Kind::File;
        outcome.where = path;
        // A printer that takes its time: the caller's wait runs until it
        // cancels or the turns run out.
        for (int turn = 0; turn < handOverTurns; ++turn) {
            if (wait && wait()) {
                outcome.cancelled = true;
                return outcome;
            }
        }
        outcome.printerFailed = printerRefuses;
        outcome.printerError = refusal;
        return outcome;
    }

    QString m_folder;
};

} // namespace glyphor::test
