#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <optional>

namespace glyphor::test {

// A small "browser" program for tests: a shell script at folder/name (the
// name may hold blanks) that writes the arguments it receives, each ended by
// a NUL byte, to a log file beside it. Started for real, it shows exactly
// what a browser would have been given.
class RecordingBrowser
{
public:
    RecordingBrowser(const QString &folder, const QString &name, const QByteArray &extra = {})
        : m_path(QDir(folder).filePath(name))
        , m_log(m_path + QStringLiteral(".log"))
    {
        QDir().mkpath(QFileInfo(m_path).path());
        QFile script(m_path);
        if (script.open(QIODevice::WriteOnly)) {
            const QByteArray log = QFile::encodeName(m_log);
            script.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + log + ".tmp'\n/bin/mv '" + log
                         + ".tmp' '" + log + "'\n" + extra);
        }
        script.close();
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner);
    }

    QString path() const { return m_path; }

    // Waits until the program has run once more and hands back its
    // arguments; nothing when it did not run within a few seconds.
    std::optional<QStringList> waitForArguments(int milliseconds = 10000)
    {
        QDeadlineTimer deadline(milliseconds);
        while (!QFileInfo::exists(m_log)) {
            if (deadline.hasExpired())
                return std::nullopt;
            QThread::msleep(10);
        }
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        QStringList arguments;
        for (const QByteArray &piece : file.readAll().split('\0'))
            arguments.append(QString::fromUtf8(piece));
        arguments.removeLast(); // after the last NUL
        file.close();
        QFile::remove(m_log);
        return arguments;
    }

    // True when the program has not run (waiting a short while for it).
    bool notStarted(int milliseconds = 500) { return !waitForArguments(milliseconds); }

private:
    QString m_path;
    QString m_log;
};

} // namespace glyphor::test
