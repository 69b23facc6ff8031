#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace krelix
{

/** Hears the tablet remote's link come and go (message thread) and the tablet's three-byte
    messages (the link's receiving thread). */
class ModuleListener
{
public:
    virtual ~ModuleListener() = default;
    /** A tablet connected from the address (its IP address as text). */
    virtual void tabletConnected (const juce::String&) {}
    virtual void tabletDisconnected() {}
    /** One message of the tablet, stamped with the millisecond counter / 1000; called on the
        receiving thread, under the module's listener lock. */
    virtual void messageReceived (const juce::MidiMessage&) {}
};

/** The tablet remote: binds the tablet-remote library and serves the tablet's requests. So far
    it loads nothing; the library binding comes with the tablet remote host.

    Program-wide: created on first use under a lock of its own, not again after deleteInstance
    (which deletes it under the same lock). Message thread only, except the listener set, which
    a lock guards: the receiving thread delivers under it, so removeListener waits for a
    delivery in progress. Not copyable. */
class Module
{
public:
    static Module* getInstance();
    /** Never creates it; null after deleteInstance. */
    static Module* getInstanceIfExists();
    static void deleteInstance();

    ~Module();

    /** One deck's data for the tablet (decks A and B: index 0 or 1). The three texts are the
        artist, the title and the duration; times are in ms (the tablet gets seconds); a cue
        time below 0 is sent as "none". */
    struct DeckData
    {
        int deckIndex = 0;
        juce::String texts[3];
        double lengthMs = -1.0;
        double positionMs = -1.0;
        double pitchPercent = 0.0;
        double bpm = 0.0;
        double cueMs = -1.0;
        int locatorIndex = -1;
        double locatorInMs = -1.0;
        double locatorOutMs = -1.0;
    };

    /** What part of DeckData a call carries. */
    enum class DeckDataKind
    {
        track,
        position,
        pitch,
        bpm,
        cue,
        locator
    };

    /** Until the tablet link exists these only record what would be sent. */
    void sendDeckData (DeckDataKind kind, const DeckData& data);
    void sendPreviewState (bool on);

    struct SentDeckData
    {
        DeckDataKind kind;
        DeckData data;
    };
    const std::vector<SentDeckData>& getSentDeckData() const noexcept { return sentDeckData; }
    const std::vector<bool>& getSentPreviewStates() const noexcept { return sentPreviewStates; }
    void clearSent() { sentDeckData.clear(); sentPreviewStates.clear(); sentPeaks.clear(); queuedMidi.clear(); }

    /** The tablet's title of a slot: it shows the first text, a line break, then the second and
        the third. Until the link exists it records the last call. */
    void setTitle (const juce::String& first, const juce::String& second, const juce::String& third, int slot);
    struct SentTitle
    {
        juce::String texts[3];
        int slot = -1;
    };
    const SentTitle& getLastTitle() const noexcept { return lastTitle; }

    /** An FX panel's (index 0 or 1) input items or effect names as (text, enabled) pairs. The
        host keeps per panel, by text, the item's running number among the enabled items (0 for
        a disabled one) and its enabled flag, which the tablet is told. */
    using FxItems = std::vector<std::pair<juce::String, bool>>;
    struct FxItemState
    {
        int number = 0;
        bool enabled = false;
    };
    void setFxInputItems (const FxItems& items, int panel);
    void setFxEffectNames (const FxItems& names, int panel);
    /** What the host keeps of a panel's item (a number 0 and disabled for an unknown one). */
    FxItemState getFxInputItem (int panel, const juce::String& text) const;
    FxItemState getFxEffectName (int panel, const juce::String& text) const;
    /** The last list each took for the panel. */
    const FxItems& getLastFxInputItems (int panel) const { return lastFxInputs[panel == 0 ? 0 : 1]; }
    const FxItems& getLastFxEffectNames (int panel) const { return lastFxNames[panel == 0 ? 0 : 1]; }

    /** Once each; removing one that is absent does nothing. Any thread. */
    void addListener (ModuleListener* listener);
    void removeListener (ModuleListener* listener);
    bool hasListener (ModuleListener* listener) const;

    /** The link's receiving thread hands each tablet message here. */
    void deliverMessage (const juce::MidiMessage& message);
    /** Delivers the three bytes, stamped as the link stamps them, from a thread of its own;
        returns once the listeners had them. Until the link exists, tests speak for the tablet
        through this. */
    void receiveFromTablet (int byte1, int byte2, int byte3);

    /** Feedback for the tablet (the output of the controller mapping named "KRELIX"): while a
        tablet is connected each message of the buffer is queued as three bytes for the link's
        MIDI thread; while none is, they are dropped. Message thread. */
    void sendMidiBuffer (const juce::MidiBuffer& buffer);
    static constexpr std::size_t maximumQueuedMidi = 4096;
    /** What sendMidiBuffer queued, oldest first; until the link exists nothing takes it. */
    const std::vector<std::array<juce::uint8, 3>>& getQueuedMidi() const noexcept { return queuedMidi; }

    /** How many overview peaks the tablet takes per deck. */
    static constexpr int peakCount = 220;
    /** Sends a deck's overview peaks (deck index 0 or 1); until the link exists it records. */
    void sendPeaks (const juce::uint8* peaks, int count, int deckIndex);
    struct SentPeaks
    {
        std::vector<juce::uint8> peaks;
        int deckIndex = 0;
    };
    const std::vector<SentPeaks>& getSentPeaks() const noexcept { return sentPeaks; }
    /** The tablet link reports here (until it exists, tests do). */
    void setTabletConnected (const juce::String& tabletAddress);
    void setTabletDisconnected();
    /** The connected tablet's address; empty while none is connected. */
    const juce::String& getTabletAddress() const noexcept { return tabletAddress; }

private:
    std::vector<ModuleListener*> copyListeners() const;

    juce::CriticalSection listenerLock;
    std::vector<ModuleListener*> listeners;
    std::vector<SentPeaks> sentPeaks;
    juce::String tabletAddress;
    std::vector<SentDeckData> sentDeckData;
    std::vector<bool> sentPreviewStates;
    std::vector<std::array<juce::uint8, 3>> queuedMidi;
    SentTitle lastTitle;
    FxItems lastFxInputs[2], lastFxNames[2];

    Module();

    JUCE_DECLARE_NON_COPYABLE (Module)
};

} // namespace krelix
