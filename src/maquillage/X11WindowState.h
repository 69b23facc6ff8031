#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace maquillage::x11
{

/** Asks the window manager to show the component's desktop window full screen (which also hides
    the desktop's panels) or to stop doing so, through the standard window-state message. Nothing
    happens without a window of its own, without a display or without a window manager. */
void requestFullScreen (juce::Component& component, bool fullScreen);

/** Asks the window manager to keep the component's window above the others, or to stop. */
void requestAlwaysOnTop (juce::Component& component, bool onTop);

/** Limits the component's desktop window to the union of the rectangles (in the component's
    coordinates): outside them the window neither shows nor takes the mouse, so what lies below
    shows through without a compositor. Answers false when the window cannot be shaped (no
    window, no display or no SHAPE extension). */
bool setWindowShape (juce::Component& component, const juce::RectangleList<int>& area);

/** The window's current shape, for checks; empty when it has none or cannot be read. */
juce::RectangleList<int> getWindowShape (juce::Component& component);

} // namespace maquillage::x11
