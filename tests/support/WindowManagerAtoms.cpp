/*
 * Opens a connection to the default X display, creates the window-manager protocol atoms on it and
 * keeps that connection until destruction, so the server keeps those atoms.
 */
#include "support/WindowManagerAtoms.h"

#include <X11/Xlib.h>
#include <initializer_list>

WindowManagerAtoms::WindowManagerAtoms()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    for (const auto* name : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_PING" })
        XInternAtom (display, name, False);
    // Waits until the server has handled every request on this connection before the connection is
    // kept.
    XSync (display, False);
    connection = display;
}

WindowManagerAtoms::~WindowManagerAtoms()
{
    if (connection != nullptr)
        XCloseDisplay (static_cast<Display*> (connection));
}
