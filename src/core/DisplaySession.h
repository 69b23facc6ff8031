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

/** For the command-line tools, first thing in main: no X connection is ever made in this
    process, whatever DISPLAY names. JUCE connects the first time anything asks about the
    desktop (a component's scale, a font's metrics) and falls back to ":0" when DISPLAY is unset,
    so a tool that renders or analyses for minutes would otherwise hang on some other program's
    display and end with it ("XIO: fatal IO error"). DISPLAY is replaced by a name that Xlib
    refuses before it opens any socket. */
void stayOffTheDisplay();

/** The refresh rate, in frames per second, of the mode the display shows now as XRandR tells
    it (the primary output's, else the fastest lit output's); 0 when the display tells none (no
    session, no RandR, a virtual screen without a mode clock). Message thread. */
double displayRefreshRate();

/** The rate a mode's timings give: its pixel clock over its total pixels per frame (with the
    doubling and halving of interlaced and double-scanned modes); 0 for no clock or no size. */
double refreshRateOfMode (unsigned long dotClock, unsigned int hTotal, unsigned int vTotal, bool interlaced, bool doubleScan);

} // namespace core
