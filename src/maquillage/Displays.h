#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace maquillage
{

/** The monitors and the window the program last gave the keyboard focus, as the desktop modes
    of layout components see them. The real one asks JUCE's displays; tests put in their own
    monitors through setCurrent. Message thread only. */
class Displays
{
public:
    virtual ~Displays() = default;

    /** Whole monitor areas (not work areas), in the system's order. */
    virtual juce::Array<juce::Rectangle<int>> getMonitorAreas() const;

    /** The monitors' areas without the desktop's panels, in the order of getMonitorAreas. */
    virtual juce::Array<juce::Rectangle<int>> getUsableAreas() const;

    /** The main monitor's whole area. */
    virtual juce::Rectangle<int> getMainMonitorArea() const;

    /** The window the program last gave the keyboard focus: the one set by
        setFocusWindow while it lives, else the window of the focused component; null when
        none. */
    virtual juce::Component* getFocusWindow() const;
    void setFocusWindow (juce::Component* window) { focusWindow = window; }

    /** The program's displays; the real one unless a test put its own. */
    static Displays& getCurrent();

    /** Replaces the displays (not owned); null puts the real ones back. */
    static void setCurrent (Displays* displays) noexcept;

private:
    juce::Component::SafePointer<juce::Component> focusWindow;
};

} // namespace maquillage
