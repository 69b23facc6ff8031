#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace maquillage
{

/** The top-level window of a layout manager that was given no host: a plain document window
    whose close button ends the application, without any question (the layout debug window
    ends the program this way). Message thread only. Not copyable. */
class ApplicationMainWindow : public juce::DocumentWindow
{
public:
    ApplicationMainWindow (const juce::String& title, juce::Colour background, int titleBarButtons,
                           bool addToDesktop);

    /** Stops the message loop, as a quit does. */
    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE (ApplicationMainWindow)
};

} // namespace maquillage
