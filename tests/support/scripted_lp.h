#pragma once

#include "test_helpers.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/types.h>

namespace glyphor::test {

// lp, while this lives, is a shell script in a folder put first on PATH:
// body runs after the script has noted its arguments (one a line) and its
// process id, so a test can hang it ("exec sleep 600"), make it refuse or
// read what it was asked.
class ScriptedLp
{
public:
    explicit ScriptedLp(const QByteArray &body)
    {
        const QByteArray folder = QFile::encodeName(m_folder.path());
        const QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + folder + "/args'\necho $$ > '"
                                  + folder + "/pid'\n" + body;
        QFile file(m_folder.filePath(QStringLiteral("lp")));
        if (file.open(QIODevice::WriteOnly))
            file.write(script);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_environment.set("PATH", m_folder.path() + QStringLiteral(":") + qEnvironmentVariable("PATH"));
    }
    ScriptedLp(const ScriptedLp &) = delete;
    ScriptedLp &operator=(const ScriptedLp &) = delete;

    QStringList arguments() const { return read(QStringLiteral("args")).split(u'\n', Qt::SkipEmptyParts); }
    pid_t pid() const { return pid_t(read(QStringLiteral("pid")).trimmed().toInt()); }

private:
    QString read(const QString &name) const
    {
        QFile file(m_folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    QTemporaryDir m_folder;
    ScopedEnvironment m_environment;
};

} // namespace glyphor::test
