#pragma once

#include "FakeMidiDeviceLayer.h"
#include "midi/MidiInputs.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <mutex>

namespace zindo::test
{

/** The test program's one fake device layer (the MIDI inputs live as long as the program). */
inline FakeMidiDeviceLayer& fakeLayer()
{
    static FakeMidiDeviceLayer layer;
    return layer;
}

/** Hears one MIDI input on the device thread. */
struct RecordingInput final : midi::MidiInCallback
{
    void handleEvent (midi::MidiIn*, const midi::MidiEvent& event) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        events.push_back (event);
    }
    std::vector<midi::MidiEvent> take()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return std::exchange (events, {});
    }
    std::mutex lock;
    std::vector<midi::MidiEvent> events;
};

/** How often a pin propagated while the counter watched it. */
struct ChangeCounter final : mapping::ChipPinListener
{
    explicit ChangeCounter (mapping::ChipPin& p) : pin (p) { pin.addListener (this); }
    ~ChangeCounter() override { pin.removeListener (this); }
    void chipPinChanged (mapping::ChipPin*) override { ++count; }
    mapping::ChipPin& pin;
    int count = 0;
};

/** Every event a pin propagates, with whether it came on the message thread. */
struct PinRecorder final : mapping::ChipPinListener
{
    explicit PinRecorder (midi::MidiEventPin& p) : pin (p) { pin.addListener (this); }
    ~PinRecorder() override { pin.removeListener (this); }
    void chipPinChanged (mapping::ChipPin*) override
    {
        events.push_back (pin.getEvent());
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
    }
    midi::MidiEventPin& pin;
    std::vector<midi::MidiEvent> events;
    bool onMessageThread = true;
};

/** JUCE's timer thread must not outlive the test program's statics: it goes when the tests end. */
struct JuceShutdown final : ::testing::Environment
{
    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};
inline ::testing::Environment* const juceShutdown = ::testing::AddGlobalTestEnvironment (new JuceShutdown());

/** A message manager, the fake layer emptied, and no MIDI input left from a test before. */
struct MidiTest : ::testing::Test
{
    MidiTest()
    {
        juce::MessageManager::getInstance();
        fakeLayer().clear();
        inputs().scanDevices();
    }
    ~MidiTest() override
    {
        fakeLayer().clear();
        inputs().scanDevices();
        runMessageLoopFor (1);
    }
    static midi::MidiInputs& inputs() { return *midi::MidiInputs::getInstance(); }
    static FakeMidiDeviceLayer& layer() { return fakeLayer(); }

    /** Lists the device and scans. */
    static void plugIn (const juce::String& name, const juce::String& identifier)
    {
        layer().addInput (name, identifier);
        inputs().scanDevices();
    }
};

inline juce::MidiMessage cc (int channel, int number, int value) { return juce::MidiMessage::controllerEvent (channel, number, value); }
inline juce::MidiMessage noteOn (int note, int velocity) { return juce::MidiMessage (0x90, note, velocity); }

} // namespace zindo::test
