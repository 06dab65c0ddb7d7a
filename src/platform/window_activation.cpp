#include "platform/window_activation.h"

#include "platform/activation_token.h"

#include <QGuiApplication>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace glyphor {

namespace {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};

xcb_connection_t *x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootOf(xcb_connection_t *connection, xcb_window_t window)
{
    const std::unique_ptr<xcb_get_geometry_reply_t, FreeReply> reply(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    return reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
}

// A value of a start-up notification message, quoted as the protocol
// allows, so that any id survives the trip.
QByteArray quoted(const QByteArray &value)
{
    QByteArray out("\"");
    for (const char c : value) {
        if (c == '"' || c == '\\')
            out.append('\\');
        out.append(c);
    }
    return out + '"';
}

// A start-up notification message goes to the root window in pieces of 20
// bytes, the first of one type and the rest of another, ending with NUL.
void sendStartupMessage(xcb_connection_t *connection, xcb_window_t window, xcb_window_t root,
                        const QByteArray &message)
{
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    const QByteArray bytes = message + '\0';
    for (qsizetype at = 0; at < bytes.size(); at += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = window;
        event.type = at == 0 ? begin : more;
        std::memcpy(event.data.data8, bytes.constData() + at, size_t(std::min<qsizetype>(20, bytes.size() - at)));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char *>(&event));
    }
}

} // namespace

void ClaimStartupNotification(QWindow &window, const ActivationToken &token)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || token.startupId.isEmpty())
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()),
                        atom(connection, "_NET_STARTUP_ID"), atom(connection, "UTF8_STRING"), 8,
                        uint32_t(token.startupId.size()), token.startupId.constData());
    xcb_flush(connection);
}

void ActivateWithToken(QWindow &window, const ActivationToken &token)
{
    // Qt 6.4 on Wayland hands the compositor the token it finds in the
    // environment when a window asks to be activated, and removes it.
    if (!token.waylandToken.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        qputenv("XDG_ACTIVATION_TOKEN", token.waylandToken);
    window.requestActivate();

    xcb_connection_t *connection = x11Connection();
    if (!connection || token.startupId.isEmpty())
        return;
    const auto id = xcb_window_t(window.winId());
    const xcb_window_t root = rootOf(connection, id);
    if (root == XCB_WINDOW_NONE)
        return;
    ClaimStartupNotification(window, token);
    // Qt's request carries the time of the last event this program saw,
    // which a window manager that prevents focus stealing finds older than
    // the user's last action; the launcher's time is the user's own.
    if (const std::optional<quint32> time = token.startupTime()) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = atom(connection, "_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 1; // from an application
        event.data.data32[1] = *time;
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&event));
    }
    sendStartupMessage(connection, id, root, "remove: ID=" + quoted(token.startupId));
    xcb_flush(connection);
}

} // namespace glyphor
