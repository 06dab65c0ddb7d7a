#pragma once

#include <QByteArray>

#include <optional>

namespace glyphor {

// What the desktop gives a program it starts so that the program's window
// may come up in front and active: the start-up notification id on X11
// (DESKTOP_STARTUP_ID) and the activation token on Wayland
// (XDG_ACTIVATION_TOKEN). Either may be empty.
struct ActivationToken
{
    QByteArray startupId;
    QByteArray waylandToken;

    bool isEmpty() const { return startupId.isEmpty() && waylandToken.isEmpty(); }
    // The time of the user's action that started the program, from the
    // "_TIME<number>" end of a start-up id (X server time); nullopt when the
    // id carries none.
    std::optional<quint32> startupTime() const;

    friend bool operator==(const ActivationToken &, const ActivationToken &) = default;
};

// Takes the token out of the environment. Called before the application
// object is made: Qt would otherwise give it to the first window shown (the
// splash), and programs started later must not inherit it.
ActivationToken TakeActivationToken();

} // namespace glyphor
