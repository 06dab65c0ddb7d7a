#pragma once

#include "platform/activation_token.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace glyphor {

// What a second start hands to the running instance: the paths it was given
// and the desktop's token for bringing a window forward, which the running
// window uses in its place.
struct HandOver
{
    QStringList paths;
    ActivationToken token;

    friend bool operator==(const HandOver &, const HandOver &) = default;
};

// The hand-over between a second start and the running instance: the
// running one listens on a local socket in the runtime folder, beside the
// single-instance lock; a second start sends it the paths it was given and
// ends. An empty list asks only that the window be raised.
class InstanceChannel
{
public:
    virtual ~InstanceChannel() = default;

    // The running instance: listens from now on. received runs on the
    // user-interface thread for every hand-over, as sent.
    // Whatever is at the socket's place already is left over from an
    // instance that ended (the caller holds the lock) and is replaced.
    // False when no socket could be made (or the runtime folder is not
    // private); the program runs on without. A listener that Qt closes (no
    // descriptor left to accept with) listens again once it can, and a
    // client that sends nothing is dropped after a few seconds.
    virtual bool Listen(std::function<void(const HandOver &)> received) = 0;

    // A second start: hands over to the running instance and waits until
    // it has taken them, for a few seconds at most (a running instance that
    // is still starting is waited for). False when none took them.
    virtual bool Send(const HandOver &handOver) = 0;
};

// The channel on "<runtime folder>/glyphor.socket", or on socketPath; none
// (Listen and Send fail) when the socket's folder is not private.
std::unique_ptr<InstanceChannel> makeLocalSocketChannel(const QString &socketPath = {});

// The bytes of one hand-over, and the hand-over read back from them: each
// path by its exact bytes, then the two tokens. A message that ends after the
// paths (from a start that sent no tokens) reads with empty tokens. nullopt
// for anything that is not a whole message (a message cut short, a count or
// a length beyond the bytes given).
QByteArray EncodeHandOver(const HandOver &handOver);
std::optional<HandOver> DecodeHandOver(const QByteArray &message);

} // namespace glyphor
