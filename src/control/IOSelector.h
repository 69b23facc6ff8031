#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace control
{

/** The base of the device selectors of the controller pages. With a non-zero period, the list
    of selectable devices is refreshed on every tick of the message-thread timer. */
class IOSelector : public juce::Component, public juce::Timer
{
public:
    explicit IOSelector (int refreshPeriodMs);

    /** The selected item's text and the name of the device in use (empty when none). */
    virtual void getSelection (juce::String& selectedItem, juce::String& deviceInUse) const = 0;
    virtual void selectDevice (const juce::String& deviceName) = 0;
    virtual void applyDevice (const juce::String& deviceName) = 0;
    virtual void refreshDevices() = 0;

    void timerCallback() override { refreshDevices(); }
};

} // namespace control
