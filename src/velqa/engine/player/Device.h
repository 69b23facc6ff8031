#pragma once

#include "control/LegacyDevice.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velqa
{

/** The base of the program's controllable on-screen devices (a deck, the mixer, an external
    control input): it owns the control addresses of one family and one instance, and hears
    when the keyboard focus moves between windows.

    Subclasses register their controls in their own constructors and supply the description
    and the value of each control (describeControl, getControlValue). The device is a focus
    listener of the desktop for its whole life. Message thread only. Not copyable. */
class Device : public control::LegacyDevice,
               public juce::FocusChangeListener
{
public:
    /** The name becomes the owner name of the device's control entries (their category). */
    Device (std::uint8_t family, std::uint8_t instance, const juce::String& name);
    ~Device() override;

    const juce::String& getDeviceName() const noexcept { return deviceName; }

    /** Publishes a state of one of the device's own controls (its family and instance, group 0,
        the control id) through dispatchControlValue; with alsoAsCurrent also under the family's
        current instance. Message thread. */
    void dispatchControl (std::uint8_t control, const control::ControlValue& value, bool alsoAsCurrent) const;

    /** Nothing in the base. */
    void globalFocusChanged (juce::Component* focusedComponent) override;

protected:
    /** For devices whose controls are numbered 1 to getNumControls(): describes the control of
        id index + 1 at the device's own address. */
    bool describeControlAt (int index, control::ControlDescription& description) const;

private:
    juce::String deviceName;

    JUCE_DECLARE_NON_COPYABLE (Device)
};

} // namespace velqa
