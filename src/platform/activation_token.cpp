/*
 * Takes the desktop's start-up and activation tokens out of the environment and reads the action
 * time from an X11 start-up id.
 */
#include "platform/activation_token.h"

#include <QtGlobal>

namespace glyphor {

std::optional<quint32> ActivationToken::startupTime() const
{
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    // at + 5 skips "_TIME": "x_TIME123" gives 123; a zero or non-numeric tail gives nullopt.
    const quint32 time = startupId.mid(at + 5).toUInt(&ok);
    if (!ok || time == 0)
        return std::nullopt;
    return time;
}

ActivationToken TakeActivationToken()
{
    ActivationToken token;
    token.startupId = qgetenv("DESKTOP_STARTUP_ID");
    token.waylandToken = qgetenv("XDG_ACTIVATION_TOKEN");
    qunsetenv("DESKTOP_STARTUP_ID");
    qunsetenv("XDG_ACTIVATION_TOKEN");
    return token;
}

} // namespace glyphor
