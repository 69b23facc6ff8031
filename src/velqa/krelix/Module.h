#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace krelix
{

/** Hears the tablet remote: the tablet's messages, the decision on a tablet that introduced
    itself, and the link coming and going. */
class ModuleListener
{
public:
    virtual ~ModuleListener() = default;
    /** One three-byte message of the tablet, stamped with the hi-res millisecond counter / 1000.
        Called on the library's receiving thread under the module's listener lock: only queue. */
    virtual void midiMessageReceived (juce::MidiMessage) {}
    /** A tablet was accepted (message thread). */
    virtual void connected() {}
    /** The tablet's link ended (message thread). */
    virtual void disconnected() {}
    /** Whether the tablet may control the program (message thread; the library's connection
        thread waits for the answer). An empty name or id arrives as unknownDevice. */
    virtual bool acceptDevice (const juce::String& /*name*/, const juce::String& /*id*/) { return false; }
};

/** The program's side of the tablet remote: binds the tablet-remote library (Krelix.so in the
    program's folder) when enabled, lets its listeners decide on each tablet, and keeps a cache of
    the deck data the tablet shows. Each change of the cache leaves, while a tablet is connected,
    through a queue that a sending thread of its own ("KrelixMidiThread") empties into the
    library, so the message thread never waits for the network; an accepted tablet is sent the
    whole cache again through resendState.

    Program-wide through getInstance (created on first use, not again after deleteInstance); a
    test may make a module of its own. Message thread for everything but the listener set,
    which one lock guards (the library's threads walk it). Not copyable. */
class Module
{
public:
    static Module* getInstance();
    /** Never creates it; null after deleteInstance. */
    static Module* getInstanceIfExists();
    static void deleteInstance();
    /** Tests only: deletes the module, and getInstance may make a new one. */
    static void resetInstanceForTesting();

    Module();
    ~Module();

    /** What the listeners see for a tablet that gave no name or no id. */
    static constexpr const char* unknownDevice = "-- Unknown --";
    /** How many items the send queue holds at most; at the cap the oldest are dropped. */
    static constexpr int defaultQueueCapacity = 4096;
    /** How long a library thread waits for the message thread's decision on a tablet. */
    static constexpr int defaultDecisionTimeoutMs = 60000;

    /** Enabling loads and binds the library and starts listening (true once it is bound; an
        already bound library is left as it is); on failure, false with "Can't find <file>." or
        "Invalid <file>." in error. Disabling ends the link and answers false; the library is
        released once it reports the disconnection. */
    bool setEnabled (bool enable, juce::String& error);
    bool isLibraryLoaded() const noexcept { return bound.load(); }
    bool isTabletConnected() const noexcept { return tabletConnected.load(); }
    /** The accepted tablet's IPv4 address as the library reported it; empty when it did not. */
    juce::String getTabletAddress() const;
    /** Whether a tablet that introduced itself waits for the user's answer. Any thread. */
    bool isTabletWaitingForAnswer() const;
    /** The number of peaks the tablet takes per deck. */
    int getPeakCount() const noexcept { return peakCount.load(); }

    /** Once each; removing one that is absent does nothing. Any thread, but never while
        holding a lock that midiMessageReceived takes. */
    void addListener (ModuleListener* listener);
    void removeListener (ModuleListener* listener);
    bool hasListener (ModuleListener* listener) const;

    /** The deck data (decks A and B: 0 and 1; text slot 2 is the active track). Values outside
        these ranges are ignored. Times come in milliseconds and are kept in seconds. */
    void setTrackText (const juce::String& artist, const juce::String& title, const juce::String& duration, int slot);
    void setBpm (float bpm, int deck);
    void setTotalTime (float ms, int deck);
    void setPitch (float percent, int deck);
    void setElapsedTime (float ms, int deck);
    /** Locators 0 to 7; an invalid one is kept as "none" (-666). */
    void setLocatorTime (float ms, int locator, int deck, bool valid);
    /** Locators 1 to 8. */
    void setLocatorLength (float ms, int locator, int deck);
    /** count bytes (or null and 0: no waveform); a negative count is ignored. The bytes are
        copied. */
    void setPeaks (const juce::uint8* data, int count, int deck);
    using NamedFlags = std::vector<std::pair<juce::String, bool>>;
    void setFxList (const NamedFlags& list, int deck);
    /** Kept only, never sent. */
    void setInputModeList (const NamedFlags& list, int deck);
    void setPreviewState (bool on);
    /** Feedback of the tablet's MIDI mapping: each event as three bytes (shorter ones padded
        with 0). */
    void sendMidiBuffer (const juce::MidiBuffer& buffer);
    /** Queues the whole cache (52 items, one per FX entry, one per deck that had peaks). */
    void resendState();

    /** What the cache holds for an FX or input-mode entry: its number among the enabled
        entries from 1 (or, for the entry with the empty name, the list's length) and its
        flag; 0 and false for an unknown one. */
    struct EntryState
    {
        int value = 0;
        bool enabled = false;
    };
    EntryState getFxEntry (int deck, const juce::String& name) const;
    EntryState getInputMode (int deck, const juce::String& name) const;
    juce::String getTrackText (int slot) const;
    bool getPreviewState() const noexcept { return previewOn; }

    /** Test seams: the library file (default: Krelix.so beside the program), the wait for the
        accept decision and the queue's cap. Message thread, while unbound. */
    void setLibraryFile (const juce::File& file) { libraryFile = file; }
    juce::File getLibraryFile() const { return libraryFile; }
    void setDecisionTimeoutMs (int ms) noexcept { decisionTimeoutMs = ms; }
    void setQueueCapacity (int items) noexcept;
    /** Items waiting for the sending thread. Any thread. */
    int getQueuedItems() const;

    class Impl;

private:
    friend class Impl;
    struct Item;

    void queue (Item&& item, bool coalesce);
    void queueIfConnected (Item&& item, bool coalesce);
    void queuePeaks (int deck);
    /** One of the four per-deck values: cached, then queued as an item of the kind. */
    void setDeckValue (float (&cache)[2], int kind, float value, int deck);
    void queueFx (int deck);
    static bool isDeck (int deck) noexcept { return deck == 0 || deck == 1; }

    std::unique_ptr<Impl> impl;
    juce::File libraryFile;
    int decisionTimeoutMs = defaultDecisionTimeoutMs;
    std::atomic<bool> bound { false }, unloading { false }, tabletConnected { false }, disableRequested { false };
    std::atomic<int> peakCount { 220 };

    // The cache: message thread only.
    juce::String texts[3];
    float bpm[2] {}, totalSeconds[2] {}, pitch[2] {}, elapsedSeconds[2] {};
    static constexpr int locatorSlots = 10; // numbered -2 to 7
    float locatorTimes[2][locatorSlots];
    float locatorLengths[2][locatorSlots] {};
    std::vector<juce::uint8> peaks[2];
    bool peaksSet[2] {};
    std::map<juce::String, int> fxValues[2], inputModeValues[2];
    std::map<juce::String, bool> fxEnabled[2], inputModeEnabled[2];
    bool previewOn = false;

    JUCE_DECLARE_NON_COPYABLE (Module)
};

} // namespace krelix
