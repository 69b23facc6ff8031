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

    void addListener (PlayerListener* listener);
    void removeListener (PlayerListener* listener);

private:
    void portChanged (pipes::ConnectionPortBase* port) override;
    void log (const juce::String& call) const;

    const int deckIndex;
    TrackPort trackPort;
    core::Ref<tracks::Track> loadedTrack;
    bool busy = false;
    std::vector<PlayerListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (Player)
};

} // namespace velqa
