#pragma once

#include "platform/process_launcher.h"
#include "platform/runtime_error.h"

#include <QSet>

#include <vector>

namespace glyphor::test {

// Knows a set of programs and records what was started instead of starting it.
class FakeProcessLauncher : public ProcessLauncher
{
public:
    struct Started
    {
        QString program;
        QStringList arguments;
    };

    QString FindProgram(const QStringList &candidates) override
    {
        for (const QString &c : candidates)
            if (programs.contains(c))
                return c.contains(u'/') ? c : QStringLiteral("/usr/bin/") + c;
        return {};
    }

    QString FindExecutable(const QString &file) override
    {
        findExecutableAsked.append(file);
        return defaultBrowser;
    }

    void StartDetached(const QString &program, const QStringList &arguments) override
    {
        if (!programs.contains(program) && !programs.contains(program.section(u'/', -1)))
            throw RuntimeError(Err::FileNotFound);
        started.push_back({program, arguments});
    }

    QSet<QString> programs; // names or full paths that exist
    QString defaultBrowser; // what FindExecutable answers
    QStringList findExecutableAsked;
    std::vector<Started> started;
};

} // namespace glyphor::test
