#pragma once

#include "mapping/Chip.h"
#include "vice/LayoutManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace midi
{

/** The device row of a controller's page: whether its MIDI input device is plugged in
    ("Online" in green, "Offline" in red) and the switches of MIDI input, MIDI output and
    14-bit controller decoding. A chip as well as a component: the editor connects its pins to
    the controller's, and the switches only set the output pins.

    Pins: inputs "plugged" and "hiResPinFeedback"; outputs "enableMidiIn", "enableMidiOut" and
    "enableHiResMidi". Message thread only. */
class MidiControllerStatus : public mapping::Chip,
                             public juce::Component,
                             private juce::Button::Listener
{
public:
    static constexpr juce::uint32 onlineColour = 0xff008000, offlineColour = 0xffff0000;

    MidiControllerStatus();
    ~MidiControllerStatus() override;

    void process (mapping::ChipPin& changedPin) override;

    /** The three toggles without notification (no pin changes); "14 BITS" is enabled exactly
        when it is not locked and the device is plugged in. */
    void setStates (bool midiIn, bool midiOut, bool hiRes, bool hiResLocked);

    void resized() override;

    mapping::LogicPin& getPluggedPin() noexcept { return *plugged; }
    mapping::LogicPin& getHiResFeedbackPin() noexcept { return *hiResFeedback; }
    mapping::LogicPin& getMidiInPin() noexcept { return *midiIn; }
    mapping::LogicPin& getMidiOutPin() noexcept { return *midiOut; }
    mapping::LogicPin& getHiResPin() noexcept { return *hiRes; }

    juce::Label& getPlugStateLabel() noexcept { return plugState; }
    juce::ToggleButton& getMidiInButton() noexcept { return midiInButton; }
    juce::ToggleButton& getMidiOutButton() noexcept { return midiOutButton; }
    juce::ToggleButton& getHiResButton() noexcept { return hiResButton; }

private:
    void buttonClicked (juce::Button* button) override;
    void showPlugState (bool isPlugged);

    mapping::LogicPin* plugged;
    mapping::LogicPin* midiIn;
    mapping::LogicPin* midiOut;
    mapping::LogicPin* hiRes;
    mapping::LogicPin* hiResFeedback;

    juce::Label plugState { "plugState", "Offline" };
    juce::ToggleButton midiInButton { "MIDI IN" }, midiOutButton { "MIDI OUT" }, hiResButton { "14 BITS" };
    bool hiResLocked = false;
    vice::HorizontalLayoutManager layout;

    JUCE_DECLARE_NON_COPYABLE (MidiControllerStatus)
};

/** The take-over batch of a controller's page: "ALL" switches every fader and knob mapping of
    the controller to take-over, "NONE" to direct setting, by triggering the output pins
    "allTakeOver" and "noTakeOver" that the editor connects to the input mapping set's.
    Message thread only. */
class MidiControllerTakeOverTriggers : public mapping::Chip,
                                       public juce::Component,
                                       private juce::Button::Listener
{
public:
    MidiControllerTakeOverTriggers();
    ~MidiControllerTakeOverTriggers() override;

    /** Outputs only: nothing comes in. */
    void process (mapping::ChipPin&) override {}

    /** Both buttons are enabled exactly when not locked. */
    void setLocked (bool locked);
    bool isLocked() const noexcept { return locked; }

    /** Each button half the width, in a strip 5 pixels short of the top and the bottom. */
    void resized() override;

    mapping::TriggerPin& getAllTakeOverPin() noexcept { return *allTakeOver; }
    mapping::TriggerPin& getNoTakeOverPin() noexcept { return *noTakeOver; }
    juce::TextButton& getAllButton() noexcept { return allButton; }
    juce::TextButton& getNoneButton() noexcept { return noneButton; }

private:
    void buttonClicked (juce::Button* button) override;

    mapping::TriggerPin* allTakeOver;
    mapping::TriggerPin* noTakeOver;
    juce::TextButton allButton { "ALL" }, noneButton { "NONE" };
    bool locked = false;
    vice::HorizontalLayoutManager layout;

    JUCE_DECLARE_NON_COPYABLE (MidiControllerTakeOverTriggers)
};

} // namespace midi
