#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace glyphor::test {

// A CUPS scheduler of the test's own: configuration, spool, logs, socket and
// output in one temporary folder, the system's /etc/cups untouched. Its
// queues hand each job's PDF to a small backend that writes it to outDir()
// as job-<id>.pdf. Start it before the application object: libcups reads
// CUPS_SERVER once, and start() sets it.
class PrivateCups
{
public:
    PrivateCups() = default;
    ~PrivateCups();
    PrivateCups(const PrivateCups &) = delete;
    PrivateCups &operator=(const PrivateCups &) = delete;

    // Starts the scheduler with one queue, made the default. Returns false
    // (and error() says why) when the CUPS programs are missing or it does
    // not answer.
    bool start(const QString &queue);
    void stop();
    bool running() const { return m_pid > 0; }
    QString error() const { return m_error; }

    bool addQueue(const QString &queue);
    // lp's -r: a queue that refuses new jobs, or takes them again.
    bool setAccepting(const QString &queue, bool accepting);

    QString socket() const { return m_root + QStringLiteral("/cups.sock"); }
    QString outDir() const { return m_root + QStringLiteral("/out"); }
    // The PDF files the backend wrote, oldest first; waits up to timeoutMs
    // for at least count of them.
    QStringList waitForJobs(int count, int timeoutMs = 60000) const;
    // The title of each job (from the backend's record), in job order.
    QStringList jobTitles() const;
    // What the backend was given for each job, in job order: "copies=N"
    // and the job's options as CUPS passes them ("sides=... collate ...").
    QStringList jobOptions() const;
    // The fontconfig configuration each job's backend ran with, in job
    // order: the filters have the same environment.
    QStringList jobFontconfigFiles() const;

private:
    bool runTool(const QStringList &arguments);
    QStringList jobRecords(const QString &suffix) const;
    bool writeFile(const QString &path, const QByteArray &content, bool executable = false);

    QString m_root;
    pid_t m_pid = -1;
    QString m_error;
};

} // namespace glyphor::test
