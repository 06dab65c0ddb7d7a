#include "app/second_start.h"

#include "app/command_line.h"
#include "platform/instance_channel.h"
#include "platform/instance_lock.h"

#include <QDir>

namespace glyphor {

bool HandOverToRunningInstance(InstanceLock &lock, InstanceChannel &channel,
                               const QStringList &arguments, const ActivationToken &token)
{
    if (lock.TryAcquire())
        return false;
    // The running instance shows itself and opens what this one was given;
    // with no answer from it, this start ends all the same.
    (void)channel.Send({ParseCommandLine(arguments, QDir::currentPath()).paths, token});
    return true;
}

} // namespace glyphor
