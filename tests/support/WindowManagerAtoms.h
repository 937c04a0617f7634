#pragma once

// A bare X server such as Xvfb runs no window manager, so the protocol atoms one would create
// (WM_PROTOCOLS and its kin) do not exist. JUCE then names a window property by atom 0, and in a
// program that, unlike a desktop host, installs no X error handler, Xlib ends the program. Test
// programs create the atoms, as a desktop session has them, and keep the connection open so that the
// server keeps them. Does nothing without a display.
class WindowManagerAtoms
{
public:
    WindowManagerAtoms();
    ~WindowManagerAtoms();
    WindowManagerAtoms (const WindowManagerAtoms&) = delete;
    WindowManagerAtoms& operator= (const WindowManagerAtoms&) = delete;

private:
    void* connection = nullptr;
};
