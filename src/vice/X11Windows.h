#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace vice::x11
{

/** The toolkit's few direct requests to the X server, on a connection of its own (window
    hints and child windows are server-side state, so they need not go through JUCE's).
    Message thread only. A window id of 0 means none; without a display every request does
    nothing and answers 0 or false. */

/** The X window id of a component's peer, 0 when it has none. */
std::uint64_t windowOf (const juce::Component& component);

/** Marks a shown top-level component as transient for the program's main window (the first
    other document window on the desktop), so that the window manager keeps it above that
    window. */
void setTransientForMainWindow (juce::Component& component);

/** A child window of the parent, at 0, 0 with size 1 x 1, unmapped, selecting no input, so
    that the X server hands pointer events to the parent (the JUCE peer). 0 on failure. */
std::uint64_t createChildWindow (std::uint64_t parent);
void destroyWindow (std::uint64_t window);
void moveResizeWindow (std::uint64_t window, juce::Rectangle<int> area);
void setWindowMapped (std::uint64_t window, bool mapped);

/** Puts the window into another parent at 0, 0, keeping its id, its size and whatever draws
    into it; a parent of 0 is the root window, where the window waits unmapped. The toolkit's
    own connection is brought up to date first, so that a peer it has just made exists for
    this connection too, and the server has done the move when this returns. */
void reparentWindow (std::uint64_t window, std::uint64_t parent);

} // namespace vice::x11
