#pragma once

#include "core/Registry.h"
#include "mapping/Chip.h"
#include "midi/MidiDeviceLayer.h"
#include "midi/MidiEvent.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <vector>

namespace midi
{

class MidiIn;

/** A listener of one MIDI input. Its operations run on the device's thread. */
class MidiInCallback
{
public:
    virtual ~MidiInCallback() = default;

    virtual void handleEvent (MidiIn* source, const MidiEvent& event) = 0;
    virtual void handlePartialSysex (MidiIn*, const juce::uint8*, int, double) {}
    /** True: never given a message whose status is 0xF0 or above. */
    virtual bool ignoresSystemMessages() const { return true; }
};

/** One MIDI input device that the system lists: opens and closes it, turns each message into
    an event and, when asked to, pairs the 14-bit controllers (a most significant controller
    with its least significant one; by default controllers 0-31 with 32-63 on every channel).

    The pair tables are fixed arrays guarded by a spin lock that the device thread holds only
    for one look-up and value update, and the message thread for a table change; no allocation
    on the device thread. "hiRes", "open" and "closing" are atomics the device thread reads.

    Reference counted. start, stop and the table operations on the message thread;
    handleIncomingMidiMessage on the device thread. */
class MidiIn : public core::RefCounted,
               public juce::MidiInputCallback
{
public:
    /** The callback is not owned and must outlive the input. */
    MidiIn (const juce::String& name, MidiInCallback* callback, bool hiRes);
    ~MidiIn() override;

    /** Opens (when closed) the device listed under the name and starts it; false when the name
        is not listed or the device does not open. */
    bool start();
    /** Closes the device; always true. */
    bool stop();
    bool isOpen() const noexcept { return open.load (std::memory_order_acquire); }
    const juce::String& getName() const noexcept { return name; }

    void setHiRes (bool shouldPair) noexcept { hiRes.store (shouldPair, std::memory_order_release); }
    bool isHiRes() const noexcept { return hiRes.load (std::memory_order_acquire); }

    /** From now on, events of this input are dropped until it is opened again. */
    void markClosing() noexcept { closing.store (true, std::memory_order_release); }
    bool isClosing() const noexcept { return closing.load (std::memory_order_acquire); }

    /** No controller is paired afterwards. */
    void clearPairs();
    /** Channel 1 to 16; controller numbers 0 to 127 (others are ignored). */
    void addPair (int channel, int msb, int lsb, bool reverse);
    /** Controllers 0-31 with 32-63 on all channels. */
    void addStandardPairs();

    struct Pair
    {
        int channel, msb, lsb;
        bool reverse;
    };

    /** The pairs in use, by channel and then by most significant controller. Message thread. */
    std::vector<Pair> getPairs() const;

    /** The device thread's entry: builds the event (pairing when asked) and hands it on. */
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage (juce::MidiInput* source, const juce::uint8* data, int numBytes, double timeStamp) override;

    /** The event the message becomes (and the tables' update): the first half of the entry. */
    MidiEvent makeEvent (const juce::MidiMessage& message);

private:
    static constexpr int numChannels = 16;
    static constexpr int numControllers = 128;

    const juce::String name;
    MidiInCallback* const callback;
    std::unique_ptr<MidiDeviceLayer::Input> device;
    std::atomic<bool> hiRes;
    std::atomic<bool> open { false };
    std::atomic<bool> closing { false };

    // -1 in a value table: the controller is no most (least) significant controller.
    mutable juce::SpinLock tableLock;
    std::int8_t msbValues[numChannels][numControllers];
    std::int8_t lsbValues[numChannels][numControllers];
    std::int8_t msbOfLsb[numChannels][numControllers];
    std::int8_t lsbOfMsb[numChannels][numControllers];
    bool reversed[numChannels][numControllers];

    JUCE_DECLARE_NON_COPYABLE (MidiIn)
};

/** The MIDI inputs of the system: rescans the device list every 2000 ms once started, creates
    a MidiIn for each new device (opened when a first listener attaches) and drops those that
    left, keeps names never to open, and publishes the open inputs' names on "midiInputs".

    Each scan first asks whether the system offers MIDI at all. While it does not (no ALSA
    sequencer), "status" holds noSystemText, which is also traced once each time MIDI goes
    away; the scans go on, so that the inputs are found as soon as the sequencer appears (a
    module loaded later), and "status" is then empty again.

    Program-wide: created on first use under a lock of its own, never again after
    deleteInstance. Everything but the routing runs on the message thread. */
class MidiInputs : public mapping::Chip,
                   private juce::Timer
{
public:
    static constexpr int scanIntervalMs = 2000;
    static constexpr const char* noSystemText = "No MIDI sequencer: MIDI controllers are off";

    /** Which listener hears which input. The device thread holds its lock for one event's
        dispatch; the message thread for a table change. Devices are never opened or closed
        under the lock (JUCE holds its own client lock while it calls the device thread's
        callback, so that order would invert). */
    class Routing final : public MidiInCallback
    {
    public:
        Routing() = default;
        ~Routing() override;

        /** Adds the pair once; starts the input when the pair is new. */
        void addListener (MidiIn* input, MidiInCallback* listener);
        /** Removes the pair; closes the input when it had no other listener. */
        void removeListener (MidiIn* input, MidiInCallback* listener);
        /** Removes every pair of the input and closes it. */
        void removeInput (MidiIn* input);
        /** Removes every pair and closes every input. */
        void clear();
        /** The input when the table holds it; null otherwise. */
        core::Ref<MidiIn> findInput (const MidiIn* source) const;
        int countListeners (const MidiIn* input) const;

        void handleEvent (MidiIn* source, const MidiEvent& event) override;

    private:
        struct Entry
        {
            core::Ref<MidiIn> input;
            MidiInCallback* listener;
        };

        juce::CriticalSection lock;
        // Ordered by input name, then by arrival.
        std::vector<Entry> entries;
    };

    static MidiInputs* getInstance();
    /** Never creates it; null after deleteInstance. */
    static MidiInputs* getInstanceIfExists();
    static void deleteInstance();

    ~MidiInputs() override;

    void process (mapping::ChipPin&) override {}

    /** Scans now, then every scanIntervalMs. */
    void start();
    bool isScanning() const { return isTimerRunning(); }

    /** One scan of the system's list (the timer's work). */
    void scanDevices();

    /** Never opens a device of that name (or of that name numbered " (n)"); drops a registered
        one at once. */
    void ignoreDevice (const juce::String& name);
    bool isIgnored (const juce::String& name) const;

    bool addListener (const juce::String& name, MidiInCallback* listener);
    void removeListener (const juce::String& name, MidiInCallback* listener);
    bool setHiResAndStart (const juce::String& name, bool hiRes);
    bool stop (const juce::String& name);
    core::Ref<MidiIn> find (const juce::String& name) const;

    mapping::StringArrayPin& getInputsPin() noexcept { return *inputsPin; }
    /** Empty while the system offers MIDI; noSystemText (translated) while it does not. */
    mapping::StringPin& getStatusPin() noexcept { return *statusPin; }
    bool isSystemPresent() const noexcept { return systemPresent; }
    const juce::StringArray& getOpenNames() const noexcept { return openNames; }
    Routing& getRouting() noexcept { return routing; }

private:
    MidiInputs();

    void timerCallback() override { scanDevices(); }

    void checkSystem();

    mapping::StringArrayPin* inputsPin;
    mapping::StringPin* statusPin;
    // Until the first scan nothing is known, and nothing is said.
    bool systemPresent = true;
    bool systemChecked = false;
    Routing routing;
    core::RegistryStorage<MidiIn, juce::String, std::int64_t> inputs;
    juce::StringArray ignoredNames;
    juce::StringArray openNames;

    JUCE_DECLARE_NON_COPYABLE (MidiInputs)
};

} // namespace midi
