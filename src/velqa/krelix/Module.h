#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <vector>

namespace krelix
{

/** Hears the tablet remote's link come and go, on the message thread. */
class ModuleListener
{
public:
    virtual ~ModuleListener() = default;
    /** A tablet connected from the address (its IP address as text). */
    virtual void tabletConnected (const juce::String& tabletAddress) = 0;
    virtual void tabletDisconnected() = 0;
};

/** The tablet remote: binds the tablet-remote library and serves the tablet's requests. So far
    it loads nothing; the library binding comes with the tablet remote host.

    Program-wide: created on first use under a lock of its own, not again after deleteInstance
    (which deletes it under the same lock). Message thread only. Not copyable. */
class Module
{
public:
    static Module* getInstance();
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
    void clearSent() { sentDeckData.clear(); sentPreviewStates.clear(); }

    void addListener (ModuleListener* listener);
    void removeListener (ModuleListener* listener);
    /** The tablet link reports here (until it exists, tests do). */
    void setTabletConnected (const juce::String& tabletAddress);
    void setTabletDisconnected();
    /** The connected tablet's address; empty while none is connected. */
    const juce::String& getTabletAddress() const noexcept { return tabletAddress; }

private:
    std::vector<ModuleListener*> listeners;
    juce::String tabletAddress;
    std::vector<SentDeckData> sentDeckData;
    std::vector<bool> sentPreviewStates;

    Module();

    JUCE_DECLARE_NON_COPYABLE (Module)
};

} // namespace krelix
