#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace krelix
{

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

private:
    std::vector<SentDeckData> sentDeckData;
    std::vector<bool> sentPreviewStates;

    Module();

    JUCE_DECLARE_NON_COPYABLE (Module)
};

} // namespace krelix
