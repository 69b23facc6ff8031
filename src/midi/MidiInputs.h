#pragma once

#include <juce_events/juce_events.h>

namespace midi
{

/** The MIDI input devices: which device names the program knows of (the CDJ players among
    them) and the rescan of the connected inputs every 2000 ms once polling has started. So far
    a rescan finds nothing; opening devices comes with the MIDI subsystem.

    Program-wide: created on first use under a lock of its own and not again after
    deleteInstance. Message thread only. Not copyable. */
class MidiInputs : private juce::Timer
{
public:
    static constexpr int pollingIntervalMs = 2000;

    static MidiInputs* getInstance();
    static void deleteInstance();

    ~MidiInputs() override;

    /** Registers the name and rescans. */
    void registerDeviceName (const juce::String& name);

    /** Rescans now, then every pollingIntervalMs. */
    void startPolling();

    bool isPolling() const { return isTimerRunning(); }
    const juce::StringArray& getRegisteredDeviceNames() const noexcept { return deviceNames; }
    int getRescanCount() const noexcept { return rescans; }

private:
    MidiInputs();

    void rescan();
    void timerCallback() override;

    juce::StringArray deviceNames;
    int rescans = 0;

    JUCE_DECLARE_NON_COPYABLE (MidiInputs)
};

} // namespace midi
