/*
 * Runs the single-instance test. A start that gets the lock keeps it; any other start sends its
 * parsed paths and activation token to the holder through the channel.
 */
#include "app/second_start.h"

#include "app/command_line.h"
#include "platform/instance_channel.h"
#include "platform/instance_lock.h"

#include <QDir>

#include <cstdio>

namespace glyphor {

QString HandOverNotTakenMessage()
{
    return QStringLiteral("Glyphor is already running but did not answer within a few seconds. "
                          "If it is busy, it may still open what you asked for once it is done; "
                          "otherwise close it and try again.");
}

bool HandOverToRunningInstance(InstanceLock &lock, InstanceChannel &channel,
                               const QStringList &arguments, const ActivationToken &token,
                               const std::function<void(const QString &message)> &tell)
{
    if (lock.TryAcquire())
        return false;
    // The running instance shows itself and opens what this one was given.
    if (!channel.Send({ParseCommandLine(arguments, QDir::currentPath()).paths, token})) {
        // A failed send still ends this start. The message goes to standard error and, when a
        // callback is given, to the user.
        const QString message = HandOverNotTakenMessage();
        std::fprintf(stderr, "glyphor: %s\n", message.toLocal8Bit().constData());
        std::fflush(stderr);
        if (tell)
            tell(message);
    }
    return true;
}

} // namespace glyphor
