#include "app/command_line.h"

#include <QDir>

namespace glyphor {

CommandLineArguments ParseCommandLine(const QStringList &arguments, const QString &workingFolder)
{
    CommandLineArguments result;
    QStringList switches;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("/verfont") || argument == QLatin1String("/dispfont")
            || argument.isEmpty()) {
            switches.append(argument);
            continue;
        }
        // Only the text is joined: a path is never made canonical, since
        // following its links could name another file than the one given.
        result.paths.append(QDir::isAbsolutePath(argument)
                                ? QDir::cleanPath(argument)
                                : QDir::cleanPath(workingFolder + QLatin1Char('/') + argument));
    }
    result.switches = switches.join(QLatin1Char(' '));
    return result;
}

} // namespace glyphor
