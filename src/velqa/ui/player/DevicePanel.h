#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace velqa
{

/** A deck's or sampler's panel on the desk, registered while it lives so that the desk can turn
    every panel's control outputs (lights of the controllers that follow it) off at once.

    So far only the registration and resetOutputs, which is logged. Message thread. Not
    copyable. */
class DevicePanel
{
public:
    /** name tells the panel apart in the call log ("Deck A", "Sampler 1"). */
    explicit DevicePanel (const juce::String& name);
    virtual ~DevicePanel();

    const juce::String& getPanelName() const noexcept { return panelName; }

    /** Turns the panel's outputs off. */
    virtual void resetOutputs();

    /** The panels alive now, oldest first. */
    static const std::vector<DevicePanel*>& getRegisteredPanels();

private:
    juce::String panelName;

    JUCE_DECLARE_NON_COPYABLE (DevicePanel)
};

} // namespace velqa
