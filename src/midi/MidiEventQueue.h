#pragma once

#include "control/EventQueue.h"
#include "control/Modifiers.h"
#include "mapping/Chip.h"
#include "midi/MidiEventModifierDecorator.h"
#include "midi/MidiInputs.h"
#include "velqa/krelix/Module.h"

#include <atomic>

namespace midi
{

/** The first chip of a controller's input road: attaches to the MIDI input named on
    "midiInput" (or, for "KRELIX", to the tablet remote), takes the events on the device's
    thread while "enablingInput" is on, and puts them on "output" on the message thread, in
    arrival order, stamped with the modifier state of the moment.

    "plugState" tells whether the named device is there (always on for the tablet). "hiResPin"
    chooses 14-bit pairing on the device.

    Reference counted. handleEvent and midiMessageReceived on the device threads; everything else
    on the message thread. The destructor detaches from the device and the tablet first (each
    waits for a delivery in progress), so nothing arrives once it has begun. */
class MidiEventQueue final : public control::EventQueue<MidiEvent>,
                             public MidiInCallback,
                             public mapping::Chip,
                             public control::Modifiable,
                             public krelix::ModuleListener
{
public:
    /** The tablet remote's device name. */
    static constexpr const char* tabletName = "KRELIX";

    MidiEventQueue();
    ~MidiEventQueue() override;

    void handleEvent (MidiIn* source, const MidiEvent& event) override;
    void midiMessageReceived (juce::MidiMessage message) override;
    void modifierChanged (control::Modifiers* modifiers, control::Channel<control::Mod> channel,
                          const control::ControlValue& value) override;
    void process (mapping::ChipPin& pin) override;

    /** The input of the device when it is named, plugged and enabled; null otherwise. */
    core::Ref<MidiIn> getOpenedInput() const;

    mapping::StringPin& getMidiInputPin() noexcept { return *midiInput; }
    mapping::LogicPin& getEnablingInputPin() noexcept { return *enablingInput; }
    mapping::LogicPin& getHiResPin() noexcept { return *hiResPin; }
    mapping::LogicPin& getPlugStatePin() noexcept { return *plugState; }
    MidiEventPin& getOutputPin() noexcept { return *output; }
    MidiEventModifierDecorator& getDecorator() noexcept { return decorator; }

    bool isTabletMode() const noexcept { return isTablet; }
    bool isListeningToTablet() const noexcept { return listeningToTablet; }
    const juce::String& getDeviceName() const noexcept { return deviceName; }

private:
    void deliverEvent (const MidiEvent& event) override;
    void applyDeviceState();
    void listenToTablet (bool shouldListen);

    mapping::StringPin* midiInput;
    mapping::LogicPin* enablingInput;
    mapping::LogicPin* hiResPin;
    mapping::LogicPin* plugState;
    MidiEventPin* output;
    // "enablingInput" as the device threads read it.
    std::atomic<bool> inputEnabled { true };
    MidiEventModifierDecorator decorator;
    juce::String deviceName;
    bool isTablet = false;
    bool listeningToTablet = false;
};

} // namespace midi
