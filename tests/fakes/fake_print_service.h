#pragma once

#include "platform/print_service.h"
#include "platform/runtime_error.h"

#include <QDir>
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
    PrintOutcome Print(const QString &title,
                       const std::function<bool(QPagedPaintDevice &)> &paint) override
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
        jobs.push_back(Job{title, path});
        PrintOutcome outcome;
        outcome.kind = PrintOutcome::Kind::File;
        outcome.where = path;
        outcome.printerFailed = printerRefuses;
        return outcome;
    }

    struct Job
    {
        QString title;
        QString pdf;
    };
    QSizeF pageTwips{11906, 16838}; // A4
    std::optional<int> failWith;
    bool printerRefuses = false;
    int setups = 0;
    std::vector<Job> jobs;

private:
    QString m_folder;
};

} // namespace glyphor::test
