#pragma once

class QWindow;

namespace glyphor {

struct ActivationToken;

// Marks a window, before it is first shown, as the window of the start that
// token came with. On X11 the window carries the start-up id, from which the
// window manager learns the time of the user's action that started the
// program and so lets the window come up in front of what the user used
// before. Nothing elsewhere.
void ClaimStartupNotification(QWindow &window, const ActivationToken &token);

// Brings a shown window in front and makes it active. With a start-up id
// (X11) the activation carries the time of the user's action taken from it,
// and the launcher's start-up notification is completed; with a Wayland
// token the compositor is handed it. Without a token, Qt's own request.
void ActivateWithToken(QWindow &window, const ActivationToken &token);

} // namespace glyphor
