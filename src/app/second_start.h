#pragma once

#include <QStringList>

namespace glyphor {

struct ActivationToken;
class InstanceChannel;
class InstanceLock;

// The single-instance test, the first thing a start does: it needs nothing
// but the lock, the channel and the arguments, so a second start ends before
// any font, window or fontconfig work and takes the same time however many
// fonts are installed. True when another instance holds the lock: the paths
// among arguments and the token went to it (or it did not answer) and this
// start is to end. False when this start holds the lock from now on.
bool HandOverToRunningInstance(InstanceLock &lock, InstanceChannel &channel,
                               const QStringList &arguments, const ActivationToken &token);

} // namespace glyphor
