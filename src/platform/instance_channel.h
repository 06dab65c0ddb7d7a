#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace glyphor {

// The hand-over between a second start and the running instance: the
// running one listens on a local socket in the runtime folder, beside the
// single-instance lock; a second start sends it the paths it was given and
// ends. An empty list asks only that the window be raised.
class InstanceChannel
{
public:
    virtual ~InstanceChannel() = default;

    // The running instance: listens from now on. received runs on the
    // user-interface thread for every hand-over, with the paths as sent.
    // Whatever is at the socket's place already is left over from an
    // instance that ended (the caller holds the lock) and is replaced.
    // False when no socket could be made; the program runs on without.
    virtual bool Listen(std::function<void(const QStringList &)> received) = 0;

    // A second start: hands paths to the running instance and waits until
    // it has taken them, for a few seconds at most (a running instance that
    // is still starting is waited for). False when none took them.
    virtual bool Send(const QStringList &paths) = 0;
};

// The channel on "<runtime folder>/glyphor.socket", or on socketPath.
std::unique_ptr<InstanceChannel> makeLocalSocketChannel(const QString &socketPath = {});

// The bytes of one hand-over, and the paths read back from them: each path
// by its exact bytes. nullopt for anything that is not a whole message (a
// message cut short, a count or a length beyond the bytes given).
QByteArray EncodeHandOver(const QStringList &paths);
std::optional<QStringList> DecodeHandOver(const QByteArray &message);

} // namespace glyphor
