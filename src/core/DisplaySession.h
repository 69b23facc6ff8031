#pragma once

namespace core
{

/** Prepares the X display for the program's windows; call it once on the message thread before
    the first window opens.

    A bare X server (Xvfb, a kiosk session) runs no window manager, so the window-manager atoms
    that JUCE only looks up (WM_PROTOCOLS, WM_DELETE_WINDOW, _NET_WM_STATE, ...) do not exist
    and creating a window fails with BadAtom. This creates them, and keeps one connection open
    for the life of the process so that the server does not reset and forget them. It also makes
    failed X requests non-fatal, as JUCE does for a running application.

    Returns false when no display can be opened (DISPLAY unset or unreachable). */
bool openDisplaySession();

/** Whether openDisplaySession succeeded in this process: windows can then be created safely. */
bool isDisplaySessionOpen();

} // namespace core
