#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

namespace midi
{

/** Every road to the system's MIDI devices: listing inputs and outputs, opening an input with a
    callback, opening an output and sending to it, and pairing an input with the output of the
    same hardware. The program uses JUCE's devices (the ALSA sequencer on Linux); tests install
    a layer of their own.

    Names are made unique here: the first of several equal names stays as it is, the next ones
    get " (2)", " (3)" ... appended (compared with case). Devices are opened by the identifier
    that goes with a unique name, never by position.

    Listing and opening run on the message thread; an opened input calls its callback on a
    thread of the layer's (JUCE's "JUCE MIDI Input" thread). */
class MidiDeviceLayer
{
public:
    virtual ~MidiDeviceLayer() = default;

    /** An opened input; deleting it closes the device, after which the callback is never
        called again. */
    class Input
    {
    public:
        virtual ~Input() = default;
        virtual void start() = 0;
        virtual void stop() = 0;
    };

    /** An opened output. */
    class Output
    {
    public:
        virtual ~Output() = default;
        /** False when the message could not be handed to the system (try again later). */
        virtual bool send (const juce::MidiMessage& message) = 0;
    };

    /** Whether the system offers MIDI devices at all (JUCE's layer: the ALSA sequencer is
        there). A layer that is always there says so. */
    virtual bool isSystemPresent() { return true; }

    /** The devices as the system lists them: names may repeat. */
    virtual juce::Array<juce::MidiDeviceInfo> listInputs() = 0;
    virtual juce::Array<juce::MidiDeviceInfo> listOutputs() = 0;

    /** Null when the device does not open. */
    virtual std::unique_ptr<Input> openInput (const juce::String& identifier, juce::MidiInputCallback* callback) = 0;
    virtual std::unique_ptr<Output> openOutput (const juce::String& identifier) = 0;

    /** The inputs and outputs with unique names, in the system's order. */
    juce::Array<juce::MidiDeviceInfo> getInputs();
    juce::Array<juce::MidiDeviceInfo> getOutputs();

    /** The identifier of the input or output of that unique name; empty when none. */
    juce::String findInputIdentifier (const juce::String& name);
    juce::String findOutputIdentifier (const juce::String& name);

    /** The name of the output of the same hardware as the input: the output with the input's
        identifier, else the first output of the same sequencer client ("client-port"), else the
        input's own name. */
    juce::String getOutputNameFor (const juce::String& inputName);

    /** Appends " (2)", " (3)" ... to the second and later of equal names (case-sensitive). */
    static juce::Array<juce::MidiDeviceInfo> makeNamesUnique (const juce::Array<juce::MidiDeviceInfo>& devices);

    /** The layer in use: JUCE's unless one was installed. */
    static MidiDeviceLayer& get();
    /** Installs a layer (not owned; null goes back to JUCE's). Message thread, while no device
        is open. */
    static void install (MidiDeviceLayer* layer);
};

/** JUCE's MIDI devices. Without the ALSA sequencer (the "seq" device of /dev/snd) it lists
    nothing, so that a machine without sound hardware is not asked for a sequencer client on
    every scan, and JUCE's sequencer client is made only once the device is there. */
class JuceMidiDeviceLayer final : public MidiDeviceLayer
{
public:
    juce::Array<juce::MidiDeviceInfo> listInputs() override;
    juce::Array<juce::MidiDeviceInfo> listOutputs() override;
    std::unique_ptr<Input> openInput (const juce::String& identifier, juce::MidiInputCallback* callback) override;
    std::unique_ptr<Output> openOutput (const juce::String& identifier) override;

    bool isSystemPresent() override { return isSequencerPresent(); }

    /** Whether the sequencer device is there. */
    static bool isSequencerPresent();

    /** The folder of the sound devices: /dev/snd unless the environment variable
        ZINDO_SOUND_DEVICES names another one at start, or a test sets one. Message thread. */
    static juce::File getDeviceFolder();
    static void setDeviceFolder (const juce::File& folder);
};

} // namespace midi
