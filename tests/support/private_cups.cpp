/*
 * Runs a private CUPS scheduler for print tests. start() checks that CUPS is installed and builds
 * a configuration tree in a fresh /tmp folder. It then starts cupsd in the foreground as a child,
 * points this process's CUPS clients at its socket, waits until it answers, and adds the queue as
 * the default. The queue's shell backend writes each job as job-N.pdf, with title, options and
 * fontconfig records, into the out folder, where waitForJobs() and jobRecords() read them. stop()
 * ends the daemon; the destructor also deletes the tree.
 */
#include "private_cups.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace glyphor::test {

namespace {

// The queue's printer description: it takes PDF as it comes after CUPS's
// own PDF pass.
const char *const Ppd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "GLYTEST.PPD"
*Manufacturer: "Glyphor"
*Product: "(Test PDF Printer)"
*ModelName: "Glyphor Test PDF Printer"
*ShortNickName: "Glyphor Test PDF Printer"
*NickName: "Glyphor Test PDF Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsManualCopies: True
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*OpenUI *Duplex/2-Sided Printing: PickOne
*OrderDependency: 10 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*ImageableArea Letter/US Letter: "0 0 612 792"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/US Letter: "612 792"
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
)ppd";

// Writes the job (a file argument or standard input) to the folder of its
// device address, complete before it gets its final name.
const char *const Backend = R"sh(#!/bin/sh
[ $# -eq 0 ] && { echo 'file glyphortest "Unknown" "Glyphor test output"'; exit 0; }
dir=${DEVICE_URI#glyphortest:}
[ -d "$dir" ] || { echo "ERROR: no folder $dir" >&2; exit 1; }
if [ -n "$6" ]; then cat -- "$6"; else cat; fi > "$dir/.job-$1.part" || exit 1
printf '%s\n' "$3" > "$dir/job-$1.title"
printf 'copies=%s %s\n' "$4" "$5" > "$dir/job-$1.options"
printf '%s\n' "${FONTCONFIG_FILE-}" > "$dir/job-$1.fontconfig"
mv -f "$dir/.job-$1.part" "$dir/job-$1.pdf"
)sh";

// waitpid with WNOHANG returns 0 while the child runs. Once the child has exited, the call reaps
// it and returns its pid, and later calls return -1, so either result counts as gone.
bool alive(pid_t pid)
{
    if (pid <= 0)
        return false;
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

} // namespace

PrivateCups::~PrivateCups()
{
    stop();
    if (!m_root.isEmpty())
        QDir(m_root).removeRecursively();
}

bool PrivateCups::writeFile(const QString &path, const QByteArray &content, bool executable)
{
    QFile file(path);
    // A short write counts as a failure, like a failed open, and m_error names the file.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        m_error = QStringLiteral("cannot write ") + path;
        return false;
    }
    file.close();
    if (executable)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

bool PrivateCups::runTool(const QStringList &arguments)
{
    // Runs one of the CUPS command-line tools against this scheduler only.
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    // In the child, standard output and error go to /dev/null, execvp searches PATH, and 127 is
    // the exit code if the tool cannot run. The inherited environment carries CUPS_SERVER from
    // start(), which chooses the scheduler.
    if (child == 0) {
        const int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
        // bytes owns the encoded strings and must outlive argv, whose pointers point into them.
        std::vector<QByteArray> bytes;
        for (const QString &argument : arguments)
            bytes.push_back(QFile::encodeName(argument));
        std::vector<char *> argv;
        for (QByteArray &b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool PrivateCups::start(const QString &queue)
{
    if (!QFileInfo(QStringLiteral("/usr/sbin/cupsd")).isExecutable()
        || !QFileInfo(QStringLiteral("/usr/lib/cups/filter/pdftopdf")).isExecutable()) {
        m_error = QStringLiteral("CUPS is not installed (cups-daemon, cups-client, cups-filters)");
        return false;
    }
    // A short folder: the socket's path must fit a Unix socket address.
    QByteArray pattern = QByteArrayLiteral("/tmp/glyphor-cups-XXXXXX");
    if (!::mkdtemp(pattern.data())) {
        m_error = QStringLiteral("cannot make a folder in /tmp");
        return false;
    }
    m_root = QString::fromLocal8Bit(pattern);
    // A scheduler run by root runs its filters as lp, which must reach the
    // spool below this folder.
    QFile::setPermissions(m_root, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                      | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                      | QFileDevice::ExeGroup);
    QDir root(m_root);
    // etc is the server root; spool, cache, run and log hold the scheduler's state; out receives
    // the jobs; client is an empty client configuration folder for CUPS_SERVERROOT.
    for (const char *sub : {"etc/ppd", "etc/ssl", "spool/tmp", "cache", "run", "log", "bin/backend",
                            "out", "client"})
        root.mkpath(QString::fromLatin1(sub));
    // ServerBin is bin, so the system's filters and helpers are linked in, while bin/backend is a
    // real folder and glyphortest is the only backend the scheduler has.
    for (const char *sub : {"cgi-bin", "daemon", "driver", "filter", "monitor", "notifier"})
        QFile::link(QStringLiteral("/usr/lib/cups/") + QString::fromLatin1(sub),
                    m_root + QStringLiteral("/bin/") + QString::fromLatin1(sub));

    // The filters and backends run with the test's fontconfig set-up, from a
    // copy that the lp user they run as can read.
    QString fontconfig;
    const QString testFontconfig = qEnvironmentVariable("FONTCONFIG_FILE");
    // With FONTCONFIG_FILE unset, no SetEnv line is written and the filters keep fontconfig's
    // default set-up.
    if (!testFontconfig.isEmpty()) {
        const QString copy = m_root + QStringLiteral("/fonts.conf");
        if (!QFile::copy(testFontconfig, copy)) {
            m_error = QStringLiteral("cannot copy ") + testFontconfig;
            return false;
        }
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                        | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        fontconfig = QStringLiteral("SetEnv FONTCONFIG_FILE %1\n").arg(copy);
    }
    const QString files = QStringLiteral(
                              "ServerRoot %1/etc\nServerBin %1/bin\nServerKeychain %1/etc/ssl\n"
                              "CacheDir %1/cache\nStateDir %1/run\nRequestRoot %1/spool\n"
                              "TempDir %1/spool/tmp\nErrorLog %1/log/error_log\n"
                              "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                              "Printcap %1/printcap\nUser lp\nGroup lp\nSystemGroup root\n"
                              "FileDevice No\nCreateSelfSignedCerts no\n")
                              .arg(m_root)
                          + fontconfig;
    // The scheduler listens only on the socket. ErrorPolicy abort-job drops a job whose backend
    // fails instead of stopping the queue, PreserveJobHistory keeps finished jobs, and the default
    // policy lets any user see every job's details.
    const QString conf = QStringLiteral(
                             "Listen %1\nLogLevel warn\nBrowsing No\nBrowseLocalProtocols none\n"
                             "WebInterface No\nDefaultEncryption Never\nDefaultAuthType None\n"
                             "ErrorPolicy abort-job\nPreserveJobHistory Yes\n"
                             "<Location />\n  Order allow,deny\n  Allow localhost\n</Location>\n"
                             "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
                             "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                             .arg(socket());
    if (!writeFile(m_root + QStringLiteral("/etc/cups-files.conf"), files.toUtf8())
        || !writeFile(m_root + QStringLiteral("/etc/cupsd.conf"), conf.toUtf8())
        || !writeFile(m_root + QStringLiteral("/test.ppd"), Ppd)
        || !writeFile(m_root + QStringLiteral("/bin/backend/glyphortest"), Backend, true))
        return false;

    const QByteArray confPath = QFile::encodeName(m_root + QStringLiteral("/etc/cupsd.conf"));
    const QByteArray filesPath = QFile::encodeName(m_root + QStringLiteral("/etc/cups-files.conf"));
    const QByteArray logPath = QFile::encodeName(m_root + QStringLiteral("/log/cupsd.out"));
    m_pid = ::fork();
    if (m_pid < 0) {
        m_error = QStringLiteral("cannot start cupsd");
        return false;
    }
    // In the child, setsid puts cupsd in a session of its own, and -f keeps it in the foreground.
    // So m_pid is the daemon itself, the process that stop() signals and alive() watches; its
    // output goes to log/cupsd.out.
    if (m_pid == 0) {
        ::setsid();
        const int log = ::open(logPath.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, 0);
        ::dup2(log, 1);
        ::dup2(log, 2);
        ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", confPath.constData(), "-s",
                filesPath.constData(), static_cast<char *>(nullptr));
        ::_exit(127);
    }

    // These set the environment of the whole test process, so later CUPS clients in it, including
    // the tools runTool() starts, talk to this scheduler.
    qputenv("CUPS_SERVER", QFile::encodeName(socket()));
    qputenv("CUPS_SERVERROOT", QFile::encodeName(m_root + QStringLiteral("/client")));
    QElapsedTimer clock;
    clock.start();
    // lpstat -r succeeds once the scheduler answers. It is polled every 20 ms, giving up after 30
    // s or as soon as cupsd has exited.
    while (!runTool({QStringLiteral("lpstat"), QStringLiteral("-r")})) {
        if (!alive(m_pid) || clock.elapsed() > 30000) {
            m_error = QStringLiteral("cupsd did not answer; see ") + QString::fromLocal8Bit(logPath);
            stop();
            return false;
        }
        QThread::msleep(20);
    }
    // Just after it first answers, a scheduler on a busy machine can still
    // refuse a request now and then; making a queue again only updates it.
    clock.restart();
    while (!addQueue(queue) || !runTool({QStringLiteral("lpadmin"), QStringLiteral("-d"), queue})) {
        if (!alive(m_pid) || clock.elapsed() > 30000) {
            m_error = QStringLiteral("cannot make the queue ") + queue;
            stop();
            return false;
        }
        QThread::msleep(100);
    }
    return true;
}

bool PrivateCups::addQueue(const QString &queue)
{
    // -E enables the queue and lets it accept jobs. The device URI glyphortest:<out folder> picks
    // the backend, which strips the prefix to find its folder. lpstat -a then confirms that the
    // scheduler knows the queue.
    return runTool({QStringLiteral("lpadmin"), QStringLiteral("-p"), queue, QStringLiteral("-E"),
                    QStringLiteral("-v"), QStringLiteral("glyphortest:") + outDir(),
                    QStringLiteral("-P"), m_root + QStringLiteral("/test.ppd"),
                    QStringLiteral("-o"), QStringLiteral("printer-is-shared=false")})
           && runTool({QStringLiteral("lpstat"), QStringLiteral("-a"), queue});
}

bool PrivateCups::setAccepting(const QString &queue, bool accepting)
{
    return runTool({accepting ? QStringLiteral("cupsaccept") : QStringLiteral("cupsreject"), queue});
}

void PrivateCups::stop()
{
    // m_pid is -1 after a stop, so a second call, as from the destructor, does nothing.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    // Waits up to 200 × 25 ms = 5 s for SIGTERM to take effect; alive() reaps the daemon if it
    // exits, otherwise SIGKILL and a blocking waitpid do.
    for (int i = 0; i < 200 && alive(m_pid); ++i)
        QThread::msleep(25);
    if (alive(m_pid)) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
}

QStringList PrivateCups::waitForJobs(int count, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    QStringList jobs;
    do {
        jobs.clear();
        // Only job-*.pdf files count: the backend writes .job-N.part and renames it, so a listed
        // PDF is complete.
        const QStringList names = QDir(outDir()).entryList({QStringLiteral("job-*.pdf")}, QDir::Files);
        for (const QString &name : names)
            jobs << QDir(outDir()).filePath(name);
        // Sorted by job number: the baseName of job-12.pdf is job-12 and mid(4) gives 12, so
        // job-10 comes after job-9 rather than before it as text order would put it.
        std::sort(jobs.begin(), jobs.end(), [](const QString &a, const QString &b) {
            return QFileInfo(a).baseName().mid(4).toInt() < QFileInfo(b).baseName().mid(4).toInt();
        });
        // Once count is reached it returns at once. Otherwise it polls every 50 ms and, at the
        // timeout, returns what it has, possibly fewer than count. The do-while scans once even
        // with a timeout of 0.
        if (jobs.size() >= count)
            break;
        QThread::msleep(50);
    } while (clock.elapsed() < timeoutMs);
    return jobs;
}

QStringList PrivateCups::jobRecords(const QString &suffix) const
{
    QStringList records;
    // waitForJobs(0, 0) lists the finished jobs once without waiting, and chopped(3) drops "pdf",
    // so job-12.pdf gives job-12.options. A job without that record adds nothing, and each record
    // is trimmed of its newline.
    for (const QString &pdf : waitForJobs(0, 0)) {
        QFile file(pdf.chopped(3) + suffix);
        if (file.open(QIODevice::ReadOnly))
            records << QString::fromUtf8(file.readAll()).trimmed();
    }
    return records;
}

QStringList PrivateCups::jobOptions() const
{
    return jobRecords(QStringLiteral("options"));
}

QStringList PrivateCups::jobTitles() const
{
    return jobRecords(QStringLiteral("title"));
}

// An empty entry means FONTCONFIG_FILE was unset for that job's backend.
QStringList PrivateCups::jobFontconfigFiles() const
{
    return jobRecords(QStringLiteral("fontconfig"));
}

} // namespace glyphor::test
