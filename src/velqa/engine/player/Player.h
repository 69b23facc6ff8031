#pragma once

#include "velqa/engine/player/PlayerListener.h"

#include "core/Ref.h"
#include "pipes/ConnectionPort.h"
#include "tracks/Track.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace velqa
{

/** The message-thread controller of one deck.

    For now the least the program shell needs: the track port (setting it loads the track),
    whether the deck is idle, play and unload, and its listeners. Every call that the program
    shell makes is written to the stand-in call log (CallLog.h). Message thread. Not copyable. */
class PlayerAudioProcessor;

class Player : private pipes::ConnectionPortBaseListener
{
public:
    using TrackPort = pipes::RefConnectionPort<core::Ref<tracks::Track>>;

    /** deckIndex 0 is deck A. */
    explicit Player (int deckIndex);
    ~Player() override;

    int getDeckIndex() const noexcept { return deckIndex; }

    /** "A" to "D". */
    juce::String getDeckName() const;

    /** Putting a track in loads it; an empty reference unloads. */
    TrackPort& getTrackPort() noexcept { return trackPort; }

    /** False while the deck plays, cues or is otherwise busy. */
    bool isIdle() const;

    /** Starts playback of the loaded track. */
    void play();

    /** Ejects the track. */
    void unloadTrack();

    /** Makes the deck busy (playing) or idle without a track having to play: for tests until
        the decks play for real. */
    void setBusy (bool shouldBeBusy) noexcept { busy = shouldBeBusy; }

    /** The deck's engine processor (not owned); null while the deck has none. */
    void setProcessor (PlayerAudioProcessor* processorToUse) noexcept { processor = processorToUse; }
    PlayerAudioProcessor* getProcessor() const noexcept { return processor; }

    /** The play speed the beat matcher's tempo display shows: the size of the processor's speed
        ratio to 5 decimals, 1 without a processor. */
    double getPlaybackSpeed() const;

    /** Whether a timecode or a controller drives the deck. */
    bool isExternallyControlled() const noexcept { return externallyControlled; }
    void setExternallyControlled (bool controlled) noexcept { externallyControlled = controlled; }

    void addListener (PlayerListener* listener);
    void removeListener (PlayerListener* listener);

private:
    void portChanged (pipes::ConnectionPortBase* port) override;
    void log (const juce::String& call) const;

    const int deckIndex;
    TrackPort trackPort;
    core::Ref<tracks::Track> loadedTrack;
    bool busy = false;
    bool externallyControlled = false;
    PlayerAudioProcessor* processor = nullptr;
    std::vector<PlayerListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (Player)
};

} // namespace velqa
