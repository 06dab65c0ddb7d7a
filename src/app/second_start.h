#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace glyphor {

struct ActivationToken;
class InstanceChannel;
class InstanceLock;

// What a second start says when the running instance did not take what it
// was given: it may still be busy and open it later, or it cannot be reached.
QString HandOverNotTakenMessage();

// The single-instance test, the first thing a start does: it needs nothing
// but the lock, the channel and the arguments, so a second start ends before
// any font, window or fontconfig work and takes the same time however many
// fonts are installed. True when another instance holds the lock: the paths
// among arguments and the token went to it and this start is to end. When
// it did not take them, the start says so on its standard error and through
// tell (a message box) before it ends. False when this start holds the lock
// from now on.
bool HandOverToRunningInstance(InstanceLock &lock, InstanceChannel &channel,
                               const QStringList &arguments, const ActivationToken &token,
                               const std::function<void(const QString &message)> &tell);

} // namespace glyphor
